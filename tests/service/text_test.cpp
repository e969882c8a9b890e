// The texts the service gives: repaired UTF-8, dates, durations and
// calendar dates. Tests run with TZ=UTC.
#include "service/ascii_text.h"
#include "service/safe_file_name.h"
#include "service/time_text.h"
#include "service/utf8_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

using service::CalendarDateText;
using service::DurationText;
using service::LocalTimeText;
using service::RepairUtf8;

TEST(Utf8TextTest, ReplacesEachMaximalInvalidSubpart) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"plain", "plain"},
        {"Zo\xC3\xAB \xF0\x9F\x98\x80", "Zo\xC3\xAB \xF0\x9F\x98\x80"},  // valid multi-byte text is untouched
        {"a\xFF" "b", "a\xEF\xBF\xBD" "b"},
        {"\xE2\x82", "\xEF\xBF\xBD"},                     // a cut-off sequence is one subpart
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},         // overlong: both bytes invalid
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate
        {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // above U+10FFFF
        {std::string("a\0b", 3), "a\xEF\xBF\xBD" "b"},     // NUL would cut a C string
        {"caf\xE9 ok", "caf\xEF\xBF\xBD ok"},
        // Long ASCII runs are checked eight bytes at a time: what ends a run
        // at each place of a word is still found.
        {"0123456789abcdef\xFF", "0123456789abcdef\xEF\xBF\xBD"},
        {std::string("01234567\0" "9abcdefgh", 18), "01234567\xEF\xBF\xBD" "9abcdefgh"},
        {std::string("0123456789ab\0" "d", 14), "0123456789ab\xEF\xBF\xBD" "d"},
        {"0123456\xC3\xA9" "9abcdefghij\x80", "0123456\xC3\xA9" "9abcdefghij\xEF\xBF\xBD"},
        {"0123456789abcdefghijklmnopqrstu\x7F", "0123456789abcdefghijklmnopqrstu\x7F"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RepairUtf8(c.in), c.out) << c.in;
        EXPECT_TRUE(service::IsValidUtf8(RepairUtf8(c.in)));
    }
}

// Table names and e-mail addresses are compared folded; the bytes of UTF-8
// sequences must come through whatever the locale would make of them.
TEST(AsciiTextTest, FoldsOnlyAsciiLetters) {
    EXPECT_EQ(service::AsciiLower("ABPerson_Z9@Mail.COM"), "abperson_z9@mail.com");
    EXPECT_EQ(service::AsciiLower("\xC3\x89T\xC3\x89 \xCE\xA3"), "\xC3\x89t\xC3\x89 \xCE\xA3");
    EXPECT_EQ(service::AsciiLower(""), "");
}

TEST(TimeTextTest, LocalTimeDropsFractionsAndRejectsNonsense) {
    EXPECT_EQ(LocalTimeText(0), "1970-01-01 00:00:00");
    EXPECT_EQ(LocalTimeText(1686823200.999), "2023-06-15 10:00:00");  // floor, not round
    EXPECT_EQ(LocalTimeText(-0.5), "1969-12-31 23:59:59");
    EXPECT_EQ(LocalTimeText(service::UnixFromCocoa(0)), "2001-01-01 00:00:00");
    EXPECT_EQ(LocalTimeText(1e300), "");
    EXPECT_EQ(LocalTimeText(std::nan("")), "");
}

TEST(TimeTextTest, LocalTimeFollowsTheComputersZone) {
    const char* saved = std::getenv("TZ");
    const std::string old = saved ? saved : "";
    setenv("TZ", "Asia/Tokyo", 1);
    tzset();
    const std::string tokyo = LocalTimeText(1686823200);
    if (saved) {
        setenv("TZ", old.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
    EXPECT_EQ(tokyo, "2023-06-15 19:00:00");
}

TEST(TimeTextTest, FloatingTimesReadTheSameInEveryZone) {
    const char* saved = std::getenv("TZ");
    const std::string old = saved ? saved : "";
    std::vector<std::string> texts;
    for (const char* zone : {"UTC", "Asia/Tokyo", "America/Los_Angeles"}) {
        setenv("TZ", zone, 1);
        tzset();
        texts.push_back(service::FloatingTimeText(1686787200.75));
    }
    if (saved) {
        setenv("TZ", old.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
    EXPECT_EQ(texts, std::vector<std::string>(3, "2023-06-15 00:00:00"));
    EXPECT_EQ(service::FloatingTimeText(std::nan("")), "");
}

TEST(TimeTextTest, MessageDatesInSecondsAndNanoseconds) {
    EXPECT_DOUBLE_EQ(service::UnixFromCocoaMessageDate(700000000), 1678307200.0);
    EXPECT_NEAR(service::UnixFromCocoaMessageDate(700000000123456789LL), 1678307200.123457, 1e-6);
    EXPECT_LT(service::UnixFromCocoaMessageDate(700000000100000000LL),
              service::UnixFromCocoaMessageDate(700000000200000000LL));
}

TEST(TimeTextTest, DurationsFromWholeSeconds) {
    const struct {
        double seconds;
        const char* text;
    } cases[] = {{0, "0:00:00"},  {59.99, "0:00:59"}, {61, "0:01:01"},  {3725.9, "1:02:05"},
                 {360000, "100:00:00"}, {-5, "0:00:00"}, {std::nan(""), "0:00:00"},
                 {1e20, "277777777777:46:40"}};  // held at 10^15 seconds
    for (const auto& c : cases) EXPECT_EQ(DurationText(c.seconds), c.text) << c.seconds;
}

TEST(TimeTextTest, BirthdaysKeepTheirDayWhateverZoneStoredThem) {
    // 1985-07-04 stored at noon UTC, at UTC midnight, at local midnight in
    // Tokyo (UTC+9) and in Honolulu (UTC-10).
    const double day = 489283200;  // 1985-07-04 00:00 UTC
    for (double stored : {day + 43200, day, day - 9 * 3600, day + 10 * 3600, day + 43200.5}) {
        EXPECT_EQ(CalendarDateText(stored), "1985-07-04") << stored - day;
    }
    EXPECT_EQ(CalendarDateText(-2208988800.0 + 43200), "1900-01-01");
    EXPECT_EQ(CalendarDateText(68169600 + 43200), "1972-02-29");
}

TEST(SafeFileNameTest, OnePlainNameThatStaysInItsFolder) {
    const struct {
        std::string title, extension, name;
    } cases[] = {
        {"IMG_0001.JPG", "", "IMG_0001.JPG"},
        {"Lecture", "m4a", "Lecture.m4a"},
        {"Lecture.M4A", "m4a", "Lecture.M4A"},          // the extension is not doubled
        {"../../etc/passwd", "m4a", "__._etc_passwd.m4a"},  // no way up, no hidden file
        {"a\\b/c", "", "a_b_c"},
        {"tab\there\x7f\xC2\x85", "m4a", "tab_here__.m4a"},  // C0, DEL and C1 controls
        {"Wait...", "m4a", "Wait.m4a"},
        {"..", "", "_"},
        {"", "", "_"},
        {"", "m4a", "_.m4a"},
        {"caf\xE9", "m4a", "caf\xEF\xBF\xBD.m4a"},
        {"Zo\xC3\xAB \xF0\x9F\x98\x80", "m4a", "Zo\xC3\xAB \xF0\x9F\x98\x80.m4a"},
    };
    for (const auto& c : cases) EXPECT_EQ(service::SafeFileName(c.title, c.extension), c.name) << c.title;

    // A long title is cut between characters, and the extension stays.
    std::string long_title;
    for (int i = 0; i < 200; ++i) long_title += "\xC3\xAB";
    const std::string name = service::SafeFileName(long_title, "m4a");
    EXPECT_LE(name.size(), 240u);
    EXPECT_TRUE(service::IsValidUtf8(name));
    EXPECT_EQ(name.substr(name.size() - 4), ".m4a");
    EXPECT_EQ(service::ExtensionOf("/var/mobile/Media/Recordings/20150101 101010.m4a"), "m4a");
    EXPECT_EQ(service::ExtensionOf("dir.d/noext"), "");
}

}  // namespace

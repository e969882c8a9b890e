// Notes, Safari, calendar, reminders, voice memos, camera roll and photos of
// sample backups of every generation the builder writes: the keys and their
// values, the order, what must be left out, and rows that live only in a
// -wal.
#include "domain/heif_image_handler.h"
#include "sample_content.h"
#include "sample_kind_texts.h"
#include "service_test_support.h"
#include "service/time_text.h"

#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/log.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <set>

namespace {

using service_test::Find;
using service_test::Item;
using service_test::RecordKeys;
using service_test::Number;
using service_test::ReadFile;
using service_test::Size;
using service_test::Text;
using service_test::Texts;
namespace text = sample::text;

const std::vector<std::string> kNoteKeys = {"create_date", "title", "body"};
const std::vector<std::string> kSafariKeys = {"title", "type", "url"};
const std::vector<std::string> kCalendarKeys = {"title",    "location", "description", "url",   "start_date",
                                                "end_date", "area",     "all_day",     "status"};
const std::vector<std::string> kMemoKeys = {"date", "duration", "name", "path", "size", "unix_time"};
const std::vector<std::string> kPhotoKeys = {"file_name", "path", "size", "unix_time"};

void ExpectKeys(plist_t records, const std::vector<std::string>& keys) {
    for (uint32_t i = 0; i < Size(records); ++i) EXPECT_EQ(RecordKeys(Item(records, i)), keys) << "record " << i;
}

// Dates newest first, records without one at the end.
void ExpectNewestFirst(plist_t records, const char* key) {
    std::vector<std::string> dates = Texts(records, key);
    const auto undated = std::find(dates.begin(), dates.end(), std::string());
    EXPECT_TRUE(std::all_of(undated, dates.end(), [](const std::string& date) { return date.empty(); }));
    EXPECT_TRUE(std::is_sorted(dates.begin(), undated, std::greater<std::string>()));
}

int Count(plist_t records, const char* key, const std::string& value) {
    const auto texts = Texts(records, key);
    return static_cast<int>(std::count(texts.begin(), texts.end(), value));
}

class GeneratedKindsTest : public service_test::GeneratedBackupFixture {
protected:
    bool note_store() const { return ios() >= 9; }
    bool has_wal() const { return ios() >= 7; }
    // A kind read as the computer in another zone would read it.
    service::PlistPtr KindInZone(int kind, const char* zone) {
        const char* saved = std::getenv("TZ");
        const std::string old = saved ? saved : "";
        setenv("TZ", zone, 1);
        tzset();
        service::PlistPtr records = session_->Kind(kind);
        if (saved) {
            setenv("TZ", old.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
        return records;
    }
};

TEST_P(GeneratedKindsTest, NotesWithDecodedBodiesNewestFirst) {
    auto notes = session_->Kind(kKindNotes);
    ASSERT_EQ(Size(notes.get()), static_cast<uint32_t>(summary_.notes));
    ExpectKeys(notes.get(), kNoteKeys);
    ExpectNewestFirst(notes.get(), "create_date");
    // Marked for deletion: kept by the new store until purged, never by the old file.
    EXPECT_EQ(Find(notes.get(), "title", text::kDeletedNoteTitle) != nullptr, note_store());
    EXPECT_TRUE(Find(notes.get(), "title", text::kInvalidUtf8Repaired));
    EXPECT_EQ(Find(notes.get(), "title", text::kWalOnlyNoteTitle) == Item(notes.get(), 0), has_wal());
    if (!note_store()) {
        EXPECT_EQ(Text(Find(notes.get(), "title", "HTML note"), "body"), text::kLegacyHtmlText);
        EXPECT_EQ(Text(Find(notes.get(), "title", text::kScript), "body"),
                  std::string(text::kEmoji) + " " + text::kRightToLeft);
        EXPECT_EQ(Text(Find(notes.get(), "title", "Summary only"), "body"), "Only the summary survived");
        return;
    }
    EXPECT_EQ(Text(Find(notes.get(), "title", text::kQuotes), "body"),
              std::string(text::kScript) + "\n" + text::kEmoji + "\n" + text::kRightToLeft);
    EXPECT_GE(Text(Find(notes.get(), "title", "Long note"), "body").size(), 100u * 1024u);
    EXPECT_EQ(Text(Find(notes.get(), "title", text::kLockedNoteTitle), "body"), "[Locked note]");
    EXPECT_EQ(Text(Find(notes.get(), "title", "With attachments"), "body"), text::kAttachmentNoteText);
    EXPECT_EQ(Text(Find(notes.get(), "title", "Empty note"), "body"), "");
    // Bodies that do not decode read as the device's preview of them.
    EXPECT_EQ(Text(Find(notes.get(), "title", "Damaged body"), "body"), text::kDamagedNoteSnippet);
    EXPECT_EQ(Text(Find(notes.get(), "title", "Cut short"), "body"), "Preview of a note cut short");
    EXPECT_EQ(Text(Find(notes.get(), "title", "Lying lengths"), "body"), "Preview of a note with a false length");
    // Stored without a title: its first line names it.
    EXPECT_TRUE(Find(notes.get(), "title", text::kUntitledNoteFirstLine));
    if (ios() == 9) {
        EXPECT_EQ(Count(notes.get(), "title", "Moved from the old notes file"), 1);
        EXPECT_TRUE(Find(notes.get(), "title", text::kLeftBehindNoteTitle));
    }
}

TEST_P(GeneratedKindsTest, SafariHistoryThenBookmarksThenTheReadingList) {
    auto safari = session_->Kind(kKindSafari);
    ASSERT_EQ(Size(safari.get()), static_cast<uint32_t>(summary_.safari));
    ExpectKeys(safari.get(), kSafariKeys);
    std::vector<std::string> types = Texts(safari.get(), "type");
    const auto first_bookmark = std::find(types.begin(), types.end(), "Bookmark");
    EXPECT_TRUE(std::all_of(types.begin(), first_bookmark, [](const std::string& t) { return t == "History"; }));
    EXPECT_TRUE(std::is_sorted(first_bookmark, types.end()));  // "Bookmark" < "Reading List"

    const std::string first = Text(Item(safari.get(), 0), "title");
    EXPECT_EQ(first, ios() >= 9 ? text::kWalOnlyVisitTitle : text::kQuotes);
    // Each visit is a record; the old list keeps one entry per address.
    EXPECT_EQ(Count(safari.get(), "url", "https://example.com/search?q=\"quotes\"&x=<y>"), ios() >= 9 ? 2 : 1);
    EXPECT_TRUE(Find(safari.get(), "title", text::kInvalidUtf8Repaired));
    EXPECT_GE(Text(Find(safari.get(), "title", "Long address"), "url").size(), 10u * 1024u);

    std::vector<std::string> bookmarks, reading_list;
    for (uint32_t i = 0; i < Size(safari.get()); ++i) {
        const std::string type = Text(Item(safari.get(), i), "type");
        if (type == "Bookmark") bookmarks.push_back(Text(Item(safari.get(), i), "title"));
        if (type == "Reading List") reading_list.push_back(Text(Item(safari.get(), i), "title"));
    }
    EXPECT_EQ(bookmarks, (std::vector<std::string>{text::kQuotes, text::kScript, "Apple",
                                                   std::string(text::kEmoji) + " " + text::kRightToLeft,
                                                   text::kInvalidUtf8Repaired}));
    EXPECT_EQ(reading_list, (std::vector<std::string>{text::kReadingListTitle, "Already read"}));
    EXPECT_FALSE(Find(safari.get(), "title", text::kDeletedBookmarkTitle));
    EXPECT_EQ(Find(safari.get(), "title", "Only in the old place") != nullptr, ios() >= 13 && ios() <= 16);
    EXPECT_EQ(Count(safari.get(), "title", "Work profile visit"), ios() >= 17 ? 2 : 0);
}

TEST_P(GeneratedKindsTest, EventsWithoutBirthdaysAndFloatingDaysKeptInEveryZone) {
    auto events = KindInZone(5, "America/Los_Angeles");
    ASSERT_EQ(Size(events.get()), static_cast<uint32_t>(summary_.events));
    ExpectKeys(events.get(), kCalendarKeys);
    ExpectNewestFirst(events.get(), "start_date");
    EXPECT_FALSE(Find(events.get(), "title", text::kBirthdayEventTitle));

    plist_t holiday = Find(events.get(), "title", text::kFloatingEventTitle);
    ASSERT_TRUE(holiday);
    EXPECT_EQ(Text(holiday, "start_date"), text::kFloatingEventStart);
    EXPECT_EQ(Text(holiday, "all_day"), "Yes");
    EXPECT_EQ(Text(holiday, "area"), "");

    plist_t meeting = Find(events.get(), "title", text::kLocatedEventTitle);
    ASSERT_TRUE(meeting);
    EXPECT_EQ(Text(meeting, "location"), ios() >= 9 ? "HQ, 1 Infinite Loop, Cupertino" : "HQ");
    EXPECT_EQ(Text(meeting, "description"), text::kQuotes);
    EXPECT_EQ(Text(meeting, "url"), "https://example.com/meet?x=\"1\"&y=<2>");
    EXPECT_EQ(Text(meeting, "area"), "Europe/Paris");
    EXPECT_EQ(Text(meeting, "all_day"), "No");
    EXPECT_EQ(Text(meeting, "status"), "Confirmed");
    // An instant: 19:00 UTC reads as 12:00 in Los Angeles (summer time).
    EXPECT_EQ(Text(meeting, "start_date").substr(11), "12:00:00");
    EXPECT_NE(Text(meeting, "end_date"), "");

    plist_t script = Find(events.get(), "title", text::kScript);
    ASSERT_TRUE(script);
    EXPECT_EQ(Text(script, "location"), text::kRightToLeft);
    EXPECT_EQ(Text(script, "description"), text::kEmoji);
    EXPECT_EQ(Text(script, "status"), "Tentative");
    EXPECT_EQ(Text(Find(events.get(), "title", text::kInvalidUtf8Repaired), "status"), "Cancelled");
    EXPECT_EQ(Text(Item(events.get(), Size(events.get()) - 1), "title"), "Undated event");
    EXPECT_EQ(Find(events.get(), "title", text::kWalOnlyEventTitle) != nullptr, has_wal());
    EXPECT_EQ(Find(events.get(), "title", "Event without a type") != nullptr, ios() >= 13);
    EXPECT_FALSE(Find(events.get(), "title", text::kCompletedReminderTitle));
}

TEST_P(GeneratedKindsTest, RemindersFromTheCalendarOrTheRemindersStores) {
    auto reminders = session_->Kind(kKindReminders);
    ASSERT_EQ(Size(reminders.get()), static_cast<uint32_t>(summary_.reminders));
    ExpectKeys(reminders.get(), kCalendarKeys);
    ExpectNewestFirst(reminders.get(), "start_date");
    plist_t milk = Find(reminders.get(), "title", text::kCompletedReminderTitle);
    ASSERT_TRUE(milk);
    EXPECT_EQ(Text(milk, "status"), "Completed");
    EXPECT_NE(Text(milk, "start_date"), "");
    EXPECT_EQ(Text(milk, "end_date"), "");
    for (const std::string& status : Texts(reminders.get(), "status")) {
        EXPECT_TRUE(status == "Completed" || status == "Not completed") << status;
    }
    EXPECT_EQ(Find(reminders.get(), "title", text::kWalOnlyReminderTitle) != nullptr, has_wal());
    EXPECT_FALSE(Find(reminders.get(), "title", text::kLocatedEventTitle));
    if (ios() <= 12) {
        plist_t rent = Find(reminders.get(), "title", "Pay the rent");
        ASSERT_TRUE(rent);
        EXPECT_EQ(Text(rent, "start_date"), "2023-01-01 00:00:00");
        EXPECT_EQ(Text(rent, "all_day"), "Yes");
        EXPECT_EQ(Text(rent, "description"), text::kQuotes);
        EXPECT_EQ(Text(rent, "status"), "Not completed");
    } else {
        EXPECT_FALSE(Find(reminders.get(), "title", text::kDeletedReminderTitle));
        plist_t quotes = Find(reminders.get(), "title", text::kQuotes);
        ASSERT_TRUE(quotes);
        EXPECT_EQ(Text(quotes, "all_day"), "Yes");
        EXPECT_EQ(Text(quotes, "description"), std::string(text::kScript) + " " + text::kEmoji);
        EXPECT_EQ(Text(Find(reminders.get(), "title", text::kInvalidUtf8Repaired), "start_date"), "");
        EXPECT_TRUE(Find(reminders.get(), "title", "Water the plants"));  // the local store
    }
}

TEST_P(GeneratedKindsTest, VoiceMemosWithSafeNamesAndTheirAudioFiles) {
    auto memos = session_->Kind(kKindVoiceMemos);
    ASSERT_EQ(Size(memos.get()), static_cast<uint32_t>(summary_.voice_memos));
    ExpectKeys(memos.get(), kMemoKeys);
    ExpectNewestFirst(memos.get(), "date");
    for (uint32_t i = 0; i < Size(memos.get()); ++i) {
        plist_t memo = Item(memos.get(), i);
        const std::string name = Text(memo, "name");
        // The date again in seconds, for the time of an exported copy.
        const std::uint64_t when = Number(memo, "unix_time");
        EXPECT_EQ(when != 0 ? service::LocalTimeText(static_cast<double>(when)) : std::string(), Text(memo, "date"))
            << name;
        EXPECT_EQ(name.find_first_of("/\\"), std::string::npos) << name;
        EXPECT_EQ(name.find(".."), std::string::npos) << name;
        EXPECT_NE(name[0], '.');
        EXPECT_EQ(name.substr(name.size() - 4), ".m4a");
        const std::string path = Text(memo, "path");
        if (path.empty()) continue;
        EXPECT_EQ(path.compare(0, backup_folder().size(), backup_folder()), 0) << path;
        EXPECT_EQ(Number(memo, "size"), ReadFile(path).size());
        EXPECT_EQ(ReadFile(path).substr(4, 8), "ftypM4A ");
    }
    plist_t missing = Find(memos.get(), "name", std::string(text::kMissingAudioMemoTitle) + ".m4a");
    ASSERT_TRUE(missing);
    EXPECT_EQ(Text(missing, "path"), "");
    EXPECT_EQ(Number(missing, "size"), 0u);
    EXPECT_EQ(Text(missing, "duration"), "0:00:12");
    plist_t lecture = Find(memos.get(), "duration", "1:02:05");
    ASSERT_TRUE(lecture);
    EXPECT_EQ(Text(lecture, "name"), "Lecture \"notes\" <_script><script>alert('x')<_script>.m4a");
    // Without a label a recording is named after its date.
    plist_t unlabelled = Find(memos.get(), "duration", "0:00:59");
    ASSERT_TRUE(unlabelled);
    EXPECT_EQ(Text(unlabelled, "name"), Text(unlabelled, "date") + ".m4a");
    EXPECT_TRUE(Find(memos.get(), "name", "__Lecture_notes_.m4a"));
    EXPECT_EQ(Find(memos.get(), "name", std::string(text::kWalOnlyMemoTitle) + ".m4a") != nullptr, has_wal());
}

// The names of the photos in the order given, the files they stand for
// checked as the real images (or videos) they are.
std::vector<std::string> CheckedPhotoNames(plist_t photos, const std::string& root) {
    wxInitAllImageHandlers();
    std::vector<std::string> names;
    for (uint32_t i = 0; i < Size(photos); ++i) {
        plist_t photo = Item(photos, i);
        const std::string name = Text(photo, "file_name"), path = Text(photo, "path");
        names.push_back(name);
        EXPECT_EQ(path.compare(0, root.size(), root), 0) << path;
        const std::string bytes = ReadFile(path);
        EXPECT_EQ(Number(photo, "size"), bytes.size()) << name;
        const std::string extension = name.substr(name.rfind('.') + 1);
        if (extension == "MOV") {
            EXPECT_EQ(bytes.substr(4, 8), "ftypqt  ");
        } else if (extension == "HEIC") {
            EXPECT_TRUE(HeifImageHandler::Decode(bytes.data(), bytes.size()).IsOk()) << name;
        } else {
            wxLogNull quiet;
            EXPECT_TRUE(wxImage(wxString::FromUTF8(path.c_str())).IsOk()) << name;
        }
    }
    return names;
}

TEST_P(GeneratedKindsTest, CameraRollPhotosAndVideosInTheOrderTaken) {
    auto photos = session_->Kind(kKindCameraRoll);
    ASSERT_EQ(Size(photos.get()), static_cast<uint32_t>(summary_.camera_roll));
    ExpectKeys(photos.get(), kPhotoKeys);
    const std::vector<std::string> names = CheckedPhotoNames(photos.get(), backup_folder());
    // Never the edits' sidecars, the camera's bookkeeping or a library row
    // whose file is not in the backup.
    for (const std::string& name : names) {
        EXPECT_TRUE(name != "IMG_0002.AAE" && name != "Info.plist" && name != "IMG_0099.JPG") << name;
    }
    // Each one's time taken, as the order follows it.
    std::vector<std::uint64_t> times;
    for (uint32_t i = 0; i < Size(photos.get()); ++i) times.push_back(Number(Item(photos.get(), i), "unix_time"));
    EXPECT_EQ(std::count(times.begin(), times.end(), 0u), 0);
    EXPECT_TRUE(std::is_sorted(times.begin(), times.end()));
    std::vector<std::string> fixed;
    if (ios() == 5) {
        // No library to tell the times, the manifest gives all the same: by path.
        fixed = {"IMG_0001.JPG", "IMG_0002.PNG", "IMG_0004.MOV", "IMG_0005.JPG", "IMG_0006.JPG", "IMG_0001.JPG"};
        EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 6), fixed);
        return;
    }
    // The bulk photos were taken earlier; the one the library does not know
    // comes last, at the backup's time.
    fixed = {"IMG_0005.JPG", "IMG_0001.JPG", "IMG_0001.JPG", "IMG_0004.MOV", "IMG_0002.PNG", "IMG_0006.JPG"};
    // Those in the library's trash whose files are there, among the others.
    if (ios() >= 9) {
        fixed.insert(fixed.begin() + 4, "IMG_1007.JPG");
        fixed.insert(fixed.begin() + 3, "IMG_1008.AVIF");
    }
    if (ios() >= 11) fixed.insert(fixed.begin() + 3, "IMG_0003.HEIC");
    ASSERT_GE(names.size(), fixed.size());
    EXPECT_EQ(std::vector<std::string>(names.end() - static_cast<long>(fixed.size()), names.end()), fixed);
    // The two photos named IMG_0001.JPG are two files.
    plist_t first = Find(photos.get(), "file_name", "IMG_0001.JPG");
    const auto paths = Texts(photos.get(), "path");
    EXPECT_EQ(std::count(paths.begin(), paths.end(), Text(first, "path")), 1);
}

TEST_P(GeneratedKindsTest, OtherPhotosOfTheLibraryWithoutThumbnails) {
    auto photos = session_->Kind(kKindPhotos);
    ASSERT_EQ(Size(photos.get()), static_cast<uint32_t>(summary_.photos));
    ExpectKeys(photos.get(), kPhotoKeys);
    const std::vector<std::string> names = CheckedPhotoNames(photos.get(), backup_folder());
    if (ios() >= 8) {
        // iCloud Photos (taken a week ago) before the shared album (at the
        // manifest's time); the thumbnail and the missing original are left out.
        EXPECT_EQ(names, (std::vector<std::string>{"5C1E2F3A-7B8C-4D9E-A0F1-B2C3D4E5F6A7.JPG", "IMG_0001.JPG"}));
    } else {
        EXPECT_EQ(names, std::vector<std::string>{"IMG_0153.JPG"});  // the photo stream
    }
}

// Every generation of every database the builder writes: notes.sqlite (5,
// 7), NoteStore with ZCREATIONDATE beside the old file (9), ZCREATIONDATE1
// (11-14) and ZCREATIONDATE3 (15-18); History.plist (5, 7), History.db in the
// app's domain (9-12), in HomeDomain beside the old one (13-16) and with
// profiles (17, 18); calendars without end_tz (5), with reminders (7-12) and
// with the calendar scale (13-18); Reminders stores of ZREMCDOBJECT (13-15,
// the title moving from ZTITLE1 to ZTITLE) and ZREMCDREMINDER (16) also in
// the app group (17, 18); Recordings.db (5-11), CloudRecordings.db beside it
// (12-14), alone (15, 16) and with encrypted labels (17, 18); no photo library
// (5), ZGENERICASSET (6-13) and ZASSET (14-18).
INSTANTIATE_TEST_SUITE_P(Generations, GeneratedKindsTest,
                         ::testing::Values(5, 7, 9, 11, 12, 13, 14, 15, 16, 17, 18),
                         [](const ::testing::TestParamInfo<int>& info) { return "iOS" + std::to_string(info.param); });

}  // namespace

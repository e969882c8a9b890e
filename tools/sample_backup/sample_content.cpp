/*
 * Builds in memory the people, conversations and calls that the database writers later store,
 * deterministically for a given SampleOptions. MakeContent sets base_date first, since every fixed
 * and bulk time is an offset from it. It then appends the fixed records, the feature conversation
 * and the seeded bulk records, in that order. The text namespace holds awkward strings that the
 * other writers also use, as sample_calendar.cpp does.
 */
#include "sample_content.h"

#include "sample_random.h"

#include <cstdio>

namespace sample {
namespace text {
const char kQuotes[] = "She said \"don't\" \\ 'quoted' \"\"";
const char kScript[] = "</script><script>alert('x')</script>";
const char kEmoji[] = "\xF0\x9F\x98\x80 \xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB \xF0\x9F\x87\xAB\xF0\x9F\x87\xB7";
const char kRightToLeft[] = "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D 123";
const char kInvalidUtf8[] = "caf\xE9 \xFF\xFE ok";
const char kInvalidUtf8Repaired[] = "caf\xEF\xBF\xBD \xEF\xBF\xBD\xEF\xBF\xBD ok";
const char kBodyOnly[] = "Only in the attributed body \xE2\x9C\x93";
const char kWalOnly[] = "This message lives only in the write-ahead log";
const char kAttachmentName[] = "IMG_0042.HEIC";
}  // namespace text

namespace {

constexpr double kDay = 86400;
// 102400 bytes.
constexpr size_t kHundredKilobytes = 100 * 1024;

const std::vector<std::string> kFirstNames = {"Ada",  "Bo",    "Chen", "Dara",  "Emil",  "Farah", "Goran",
                                              "Hana", "Ivo",   "Jun",  "Kemal", "Lena",  "Mateo", "Nia",
                                              "Omar", "Pia",   "Quinn", "Rosa", "Sven",  "Tariq"};
const std::vector<std::string> kLastNames = {"Abe",   "Brandt", "Costa", "Dubois", "Eze",    "Fischer", "Gallo",
                                             "Horvat", "Ito",   "Jensen", "Kowal", "Larsen", "Moreau",  "Novak"};
const std::vector<std::string> kPhrases = {
    "See you at eight", "Running late, sorry!", "Did you get the tickets?", "ok", "Call me when you can",
    "Happy birthday \xF0\x9F\x8E\x82", "Where are the keys?", "Thanks a lot", "On my way",
    "Let's meet at the caf\xC3\xA9"};

// Appends a 45-character line until the text reaches 102400 bytes, then trims to exactly that:
// 2276 copies make 102420, so 20 bytes are cut and the text ends mid-line.
std::string HundredKilobyteText() {
    std::string text;
    const std::string line = "The quick brown fox jumps over the lazy dog. ";
    while (text.size() < kHundredKilobytes) text += line;
    text.resize(kHundredKilobytes);
    return text;
}

// Five people on every version and a sixth, written only to the -wal, from iOS 7. Labels mix the
// "_$!<...>!$_" form, a custom label and empty ones, and the numbers use different formats.
void AddFixedPeople(const SampleOptions& options, SampleContent* content) {
    Person zoe;
    zoe.first = "Zo\xC3\xAB";
    zoe.last = "O'Brien \"Zed\"";
    zoe.organization = "Quill & Co <b>";
    zoe.department = "R&D";
    zoe.job_title = "Engineer";
    zoe.nickname = "Zed";
    zoe.note = std::string(text::kScript) + " " + text::kEmoji;
    zoe.has_birthday = true;
    zoe.birth_year = 1985, zoe.birth_month = 7, zoe.birth_day = 4;
    zoe.phones = {{"_$!<Mobile>!$_", "+1 (415) 555-0101"}, {"_$!<Home>!$_", "+1 415 555 0102"}, {"", "415-555-0103"}};
    zoe.emails = {{"_$!<Home>!$_", "Zoe@Example.com"}, {"_$!<Home>!$_", "zoe.obrien@example.org"}};
    zoe.urls = {{"_$!<HomePage>!$_", "https://example.com/?q=\"x\"&y=<z>"}};
    zoe.address = {"1 Infinite Loop\nSuite 5", "Cupertino", "CA", "95014", "United States"};
    zoe.instant_message = {"Skype", "zoe.skype"};
    content->people.push_back(zoe);

    Person maryam;
    maryam.first = "\xD9\x85\xD8\xB1\xD9\x8A\xD9\x85";           // Arabic
    maryam.last = "\xD7\x9B\xD7\x94\xD7\x9F";                    // Hebrew
    // A leap-day birthday, with an offset that is stored separately from the date.
    maryam.phones = {{"_$!<Mobile>!$_", "4155550199"}};          // stored without country code
    maryam.has_birthday = true;
    maryam.birth_year = 1972, maryam.birth_month = 2, maryam.birth_day = 29;
    maryam.birthday_offset = -32400;
    content->people.push_back(maryam);

    Person company;
    company.organization = "ACME </script> Ltd";
    company.phones = {{"_$!<Work>!$_", "+44 20 7946 0000"}};
    content->people.push_back(company);

    Person broken;
    broken.first = text::kInvalidUtf8;
    content->people.push_back(broken);

    Person walker;
    walker.first = "Walker";
    walker.phones = {{"Walkie \xF0\x9F\x93\xBB", "+1 555 0100 999"}};
    walker.emails = {{"", "walker@example.net"}};
    content->people.push_back(walker);

    // Same cut-off as the -wal conversation and call, whose handle and address use this person's
    // mobile digits.
    if (options.ios >= 7) {
        Person wally;
        wally.first = "Wally";
        wally.last = "Walton";
        wally.phones = {{"_$!<Mobile>!$_", "+1 (212) 555-0175"}};
        wally.wal_only = true;
        content->people.push_back(wally);
    }
}

// The add lambda stamps each message with the running time at and advances it by 60 s; at is reset
// before each conversation, so the first conversation's nine messages fall at base - 2 days plus 0
// to 480 s.
void AddFixedConversations(const SampleOptions& options, SampleContent* content) {
    const double base = content->base_date;

    SampleConversation zoe;
    zoe.handles = {"+14155550101"};
    double at = base - 2 * kDay;
    const auto add = [&](SampleConversation& to, SampleMessage message) {
        message.date = at;
        at += 60;
        to.messages.push_back(std::move(message));
    };
    add(zoe, {text::kQuotes, false, false, false, "", 0, 0});
    add(zoe, {text::kScript, false, false, true, "", 0, 0});
    add(zoe, {text::kEmoji, false, false, false, "", 0, 0});
    add(zoe, {text::kRightToLeft, false, false, true, "", 0, 0});
    add(zoe, {text::kInvalidUtf8, false, false, false, "", 0, 0});
    add(zoe, {"", true, false, false, "", 0, 0});  // NULL text, nothing else
    add(zoe, {HundredKilobyteText(), false, false, true, "", 0, 0});
    add(zoe, {text::kBodyOnly, false, true, false, "", 0, 0});
    add(zoe, {"", false, false, false, text::kAttachmentName, 0, 0});
    content->conversations.push_back(std::move(zoe));

    SampleConversation group;
    // The first handle also has a one-to-one conversation above, so one handle belongs to two
    // chats.
    group.handles = {"+14155550101", "+14155550199", "+15550000000"};
    at = base - 3 * kDay;
    add(group, {"Hello group", false, false, false, "", 0, 1});
    add(group, {"Hi all, from me", false, false, true, "", 0, 0});
    add(group, {"Who is this?", false, false, false, "", 0, 2});
    content->conversations.push_back(std::move(group));

    SampleConversation mail;
    // Differs only in letter case from the first person's first e-mail.
    mail.handles = {"ZOE@example.com"};
    at = base - 4 * kDay;
    add(mail, {"Sent from my e-mail address", false, false, false, "", 0, 0});
    content->conversations.push_back(std::move(mail));

    SampleConversation stranger;
    // No contact has this number.
    stranger.handles = {"+447700900123"};
    stranger.service = "SMS";
    stranger.country = "gb";
    at = base - 5 * kDay;
    add(stranger, {"Your parcel is waiting", false, false, false, "", 0, 0});
    content->conversations.push_back(std::move(stranger));

    if (options.ios >= 7) {
        SampleConversation wal;
        wal.handles = {"+12125550175"};
        wal.wal_only = true;
        at = base - 3600;
        add(wal, {text::kWalOnly, false, false, false, "", 0, 0});
        add(wal, {"Reply in the log too", false, false, true, "", 0, 0});
        content->conversations.push_back(std::move(wal));
    }
}

// add returns a pointer to the call just appended; it is used at once, before the next push_back
// can move the vector's storage.
void AddFixedCalls(const SampleOptions& options, SampleContent* content) {
    const double base = content->base_date;
    using Kind = SampleCall::Kind;
    const auto add = [&](std::string address, std::string name, double date, double duration, bool outgoing,
                         bool answered, Kind kind) {
        SampleCall call;
        call.address = std::move(address);
        call.name = std::move(name);
        call.date = date;
        call.duration = duration;
        call.outgoing = outgoing;
        call.answered = answered;
        call.kind = kind;
        content->calls.push_back(std::move(call));
        return &content->calls.back();
    };
    // The fractional duration survives in the Core Data store but is truncated in the old
    // database.
    add("+14155550101", "", base - 1 * kDay, 3725.9, false, true, Kind::kPhone);
    add("4155550199", "\xD9\x85\xD8\xB1\xD9\x8A\xD9\x85", base - 2 * kDay, 59.99, true, true, Kind::kPhone);
    // A missed call: not answered, with zero duration.
    add("+15550000000", "", base - 3 * kDay, 0, false, false, Kind::kPhone);
    add("zoe@example.com", "", base - 4 * kDay, 600, false, true, Kind::kFaceTimeVideo);
    add("+14155550101", "", base - 5 * kDay, 61, true, true, Kind::kFaceTimeAudio);
    add("", text::kInvalidUtf8, base - 6 * kDay, 5, false, true, Kind::kPhone);
    if (options.ios >= 12) {
        // A group FaceTime call with no address, from iOS 12, so WriteStoreRows stores its
        // participants as handles.
        add("", "", base - 7 * kDay, 300, true, true, Kind::kFaceTimeVideo)->participants = {"+14155550101",
                                                                                             "zoe@example.com"};
    }
    if (options.ios >= 7) add("+12125550175", "Wally", base - 1800, 42, false, true, Kind::kPhone)->wal_only = true;
}

// For the default 200 messages this adds 20 contacts, 50 calls and 2 conversations of 100
// messages. Zero or fewer messages return before anything is added, so no bulk contacts or calls
// are made either.
void AddBulk(const SampleOptions& options, SampleContent* content) {
    SampleRandom random(options.seed * 7919 + static_cast<std::uint64_t>(options.ios));
    const std::int64_t messages = options.bulk_messages;
    if (messages <= 0) return;
    const std::int64_t contacts = messages / 10;
    const std::int64_t calls = messages / 4;
    const std::int64_t conversations = std::max<std::int64_t>(1, messages / 100);
    const double base = content->base_date - 30 * kDay;

    std::vector<std::string> mobiles;
    for (std::int64_t i = 0; i < contacts; ++i) {
        Person person;
        person.first = random.Pick(kFirstNames);
        person.last = random.Pick(kLastNames) + " " + std::to_string(i);
        char mobile[32], home[32];
        // Each contact gets a distinct number: the area code is 300 + i / 10000 and the line is i
        // % 10000, so i = 12345 gives "+1 (301) 555-2345".
        std::snprintf(mobile, sizeof mobile, "+1 (%03d) 555-%04d", 300 + static_cast<int>(i / 10000),
                      static_cast<int>(i % 10000));
        std::snprintf(home, sizeof home, "+1 (%03d) 556-%04d", 300 + static_cast<int>(i / 10000),
                      static_cast<int>(i % 10000));
        person.phones = {{"_$!<Mobile>!$_", mobile}, {"_$!<Home>!$_", home}};
        person.emails = {{"_$!<Work>!$_", "person." + std::to_string(i) + "@example.com"}};
        mobiles.push_back(mobile);
        content->people.push_back(std::move(person));
    }

    for (std::int64_t c = 0; c < conversations; ++c) {
        SampleConversation conversation;
        // Conversation c uses contact c modulo the contact count, keeping only digits: "+1 (300)
        // 555-0000" becomes "+13005550000". Below 10 messages there are no contacts, so a made-up
        // number is used.
        if (!mobiles.empty()) {
            std::string digits;
            for (char ch : mobiles[static_cast<size_t>(c) % mobiles.size()]) {
                if (ch >= '0' && ch <= '9') digits += ch;
            }
            conversation.handles = {"+" + digits};
        } else {
            conversation.handles = {"+1999555" + std::to_string(1000 + c)};
        }
        conversation.service = random.OneIn(3) ? "SMS" : "iMessage";
        // The remainder is spread over the first conversations: 350 messages make 3 conversations
        // of 117, 117 and 116.
        const std::int64_t count = messages / conversations + (c < messages % conversations ? 1 : 0);
        // Each conversation starts up to 299 days before base, which is already 30 days before
        // base_date, and its messages follow 30 s to about 2 hours apart.
        double at = base - static_cast<double>(random.Below(300)) * kDay;
        for (std::int64_t m = 0; m < count; ++m) {
            SampleMessage message;
            message.text = random.Pick(kPhrases) + " #" + std::to_string(m);
            message.from_me = random.OneIn(2);
            at += static_cast<double>(30 + random.Below(7200));
            message.date = at;
            conversation.messages.push_back(std::move(message));
        }
        content->conversations.push_back(std::move(conversation));
    }

    for (std::int64_t i = 0; i < calls; ++i) {
        SampleCall call;
        // Bulk calls use the contact's formatted number, unlike the digits-only conversation
        // handles.
        call.address = mobiles.empty() ? "+1999555" + std::to_string(i) : random.Pick(mobiles);
        call.date = base - static_cast<double>(random.Below(365 * 86400));
        call.outgoing = random.OneIn(2);
        // Outgoing calls are always answered; incoming ones are missed when OneIn(4) comes up, and
        // those get zero duration.
        call.answered = call.outgoing || !random.OneIn(4);
        call.duration = call.answered ? static_cast<double>(random.Below(3600)) : 0;
        content->calls.push_back(std::move(call));
    }
}

}  // namespace

SampleContent MakeContent(const SampleOptions& options) {
    SampleContent content;
    // Around mid-June 2023 for iOS 17, a year earlier per version before.
    content.base_date = 1686823200.0 + (options.ios - 17) * 365 * kDay;
    AddFixedPeople(options, &content);
    AddFixedConversations(options, &content);
    AddFixedCalls(options, &content);
    AddFeatureConversation(options, &content);
    AddBulk(options, &content);
    return content;
}

}  // namespace sample

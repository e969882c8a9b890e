// Whole backups of both eras written by the sample builder: every kind's
// records, their keys and values, their order, the rows that live only in a
// -wal, and contact names joined into conversations.
#include "sample_content.h"
#include "service_test_support.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using service_test::Find;
using service_test::Item;
using service_test::Keys;
using service_test::LiveItems;
using service_test::Number;
using service_test::RecordKeys;
using service_test::ServiceSession;
using service_test::Size;
using service_test::Text;
using service_test::Texts;
namespace text = sample::text;

// Each test takes one kind from the session opened by the fixture, checks its record count against
// the builder's summary_, checks every record's keys in exact order, and then looks up known
// sample records by a field value. The suite runs once per era in the instantiation list, so ios()
// picks which expectations hold: has_wal() adds the rows found only in -wal files, and other
// thresholds switch call types, group calls and first positions. Lookups go through Find, so a
// record that is missing makes a test stop at ASSERT_TRUE instead of reading through a null item.
const std::vector<std::string> kCallKeys = {"name", "address", "date", "type", "duration"};
const std::vector<std::string> kContactKeys = {"name",     "organization", "department", "note",      "birthday",
                                               "jobTitle", "nickName",     "creationDate", "properties"};
const std::vector<std::string> kConversationKeys = {"phone", "another", "message"};
const std::vector<std::string> kMessageKeys = {"country", "service", "text", "date", "type"};

class GeneratedBackupTest : public service_test::GeneratedBackupFixture {
protected:
    // True from era 7 on, the first with -wal files; when it is false, every row kept only in a
    // -wal must be absent, and the expected first records move up by one.
    bool has_wal() const { return ios() >= 7; }
};

TEST_P(GeneratedBackupTest, CallsNewestFirstWithTheirTypesAndDurations) {
    auto calls = session_->Kind(kKindCallHistory);
    // The count comes from summary_, which the sample builder fills in, so adding bulk rows to the
    // builder needs no change here.
    ASSERT_EQ(Size(calls.get()), static_cast<uint32_t>(summary_.calls));
    for (uint32_t i = 0; i < Size(calls.get()); ++i) EXPECT_EQ(Keys(Item(calls.get(), i)), kCallKeys);
    const auto dates = Texts(calls.get(), "date");
    // Checking the reversed list for ascending order means each date text is no greater than the
    // one before it, so the newest call comes first.
    EXPECT_TRUE(std::is_sorted(dates.rbegin(), dates.rend()));

    plist_t first = Item(calls.get(), 0);
    // With a -wal, the newest call is the one kept only there, which pushes the oldest-era first
    // call to index 1.
    if (has_wal()) {
        EXPECT_EQ(Text(first, "name"), "Wally");  // only in the -wal
        EXPECT_EQ(Text(first, "duration"), "0:00:42");
        first = Item(calls.get(), 1);
    }
    EXPECT_EQ(Text(first, "address"), "+14155550101");
    EXPECT_EQ(Text(first, "type"), "Incoming");
    EXPECT_EQ(Text(first, "duration"), "1:02:05");
    EXPECT_EQ(Text(Find(calls.get(), "address", "4155550199"), "type"), "Outgoing");
    EXPECT_EQ(Text(Find(calls.get(), "address", "+15550000000"), "type"), "Missed");
    // The old database knows FaceTime, not whether it was audio or video.
    EXPECT_EQ(Text(Find(calls.get(), "address", "zoe@example.com"), "type"),
              ios() >= 8 ? "Incoming FaceTime Video" : "Incoming FaceTime");
    // The call whose name had invalid UTF-8 carries an empty address, so it is found by its
    // repaired name.
    EXPECT_EQ(Text(Find(calls.get(), "name", text::kInvalidUtf8Repaired), "address"), "");
    // Group calls, with their addresses joined by ", ", appear only from era 12.
    if (ios() >= 12) {
        plist_t group = Find(calls.get(), "address", "+14155550101, zoe@example.com");
        ASSERT_TRUE(group);
        EXPECT_EQ(Text(group, "type"), "Outgoing FaceTime Video");
    }
    std::set<std::string> types;
    // Types are gathered into a set because only their presence matters, not how many calls share
    // one.
    for (const std::string& type : Texts(calls.get(), "type")) types.insert(type);
    EXPECT_TRUE(types.count(ios() >= 8 ? "Outgoing FaceTime Audio" : "Outgoing FaceTime"));
}

TEST_P(GeneratedBackupTest, ContactsWithEveryPropertyUnderAReadableLabel) {
    auto contacts = session_->Kind(kKindContacts);
    ASSERT_EQ(Size(contacts.get()), static_cast<uint32_t>(summary_.contacts));
    // Keys compares the whole list, so the order of the keys is tested along with the names.
    for (uint32_t i = 0; i < Size(contacts.get()); ++i) EXPECT_EQ(Keys(Item(contacts.get(), i)), kContactKeys);

    plist_t zoe = Find(contacts.get(), "name", "Zo\xC3\xAB O'Brien \"Zed\"");
    ASSERT_TRUE(zoe);
    EXPECT_EQ(Text(zoe, "organization"), "Quill & Co <b>");
    EXPECT_EQ(Text(zoe, "department"), "R&D");
    EXPECT_EQ(Text(zoe, "jobTitle"), "Engineer");
    EXPECT_EQ(Text(zoe, "nickName"), "Zed");
    EXPECT_EQ(Text(zoe, "note"), std::string(text::kScript) + " " + text::kEmoji);
    EXPECT_EQ(Text(zoe, "birthday"), "1985-07-04");
    EXPECT_FALSE(Text(zoe, "creationDate").empty());
    // properties is a nested dictionary keyed by label, checked below by its keys in order and by
    // single values.
    plist_t properties = plist_dict_get_item(zoe, "properties");
    // A label used twice gets a number, so no value is lost.
    EXPECT_EQ(Keys(properties), (std::vector<std::string>{"Mobile", "Home", "Phone", "Home (2)", "Home (3)",
                                                          "Home (4)", "Instant Message", "HomePage"}));
    EXPECT_EQ(Text(properties, "Mobile"), "+1 (415) 555-0101");
    EXPECT_EQ(Text(properties, "Phone"), "415-555-0103");
    EXPECT_EQ(Text(properties, "Home (2)"), "Zoe@Example.com");
    EXPECT_EQ(Text(properties, "Home (4)"), "1 Infinite Loop\nSuite 5, Cupertino, CA, 95014, United States");
    EXPECT_EQ(Text(properties, "Instant Message"), "zoe.skype (Skype)");
    EXPECT_EQ(Text(properties, "HomePage"), "https://example.com/?q=\"x\"&y=<z>");

    // Stored at local midnight in UTC+9, i.e. the day before in UTC.
    EXPECT_EQ(Text(Find(contacts.get(), "name", "\xD9\x85\xD8\xB1\xD9\x8A\xD9\x85 \xD7\x9B\xD7\x94\xD7\x9F"),
                   "birthday"),
              "1972-02-29");
    plist_t company = Find(contacts.get(), "organization", "ACME </script> Ltd");
    ASSERT_TRUE(company);
    EXPECT_EQ(Text(company, "name"), "ACME </script> Ltd");
    plist_t broken = Find(contacts.get(), "name", text::kInvalidUtf8Repaired);
    ASSERT_TRUE(broken);
    // The contact with the broken name has no properties at all, so its dictionary has no keys.
    EXPECT_EQ(Keys(plist_dict_get_item(broken, "properties")), std::vector<std::string>{});
    plist_t walker = Find(contacts.get(), "name", "Walker");
    EXPECT_EQ(Keys(plist_dict_get_item(walker, "properties")),
              (std::vector<std::string>{"Walkie \xF0\x9F\x93\xBB", "E-mail"}));
    // This contact exists only in the address book's -wal, so it is present exactly when has_wal()
    // holds.
    EXPECT_EQ(Find(contacts.get(), "name", "Wally Walton") != nullptr, has_wal());
}

TEST_P(GeneratedBackupTest, ConversationsWithNamesAndMessagesInOrder) {
    auto conversations = session_->Kind(kKindMessages);
    ASSERT_EQ(Size(conversations.get()), static_cast<uint32_t>(summary_.conversations));
    std::int64_t messages = 0;
    std::string previous_last;
    for (uint32_t i = 0; i < Size(conversations.get()); ++i) {
        plist_t conversation = Item(conversations.get(), i);
        EXPECT_EQ(Keys(conversation), kConversationKeys);
        plist_t list = plist_dict_get_item(conversation, "message");
        // Message counts add up across all conversations and must match summary_.messages at the
        // end.
        messages += Size(list);
        for (uint32_t m = 0; m < Size(list); ++m) EXPECT_EQ(RecordKeys(Item(list, m)), kMessageKeys);
        const auto dates = Texts(list, "date");
        EXPECT_TRUE(std::is_sorted(dates.begin(), dates.end())) << "conversation " << i;
        // Most recent conversation first.
        if (i > 0) {
            EXPECT_LE(dates.back(), previous_last);
        }
        previous_last = dates.back();
        // A conversation whose phone starts with +1300 belongs to the bulk set and must have its
        // contact's name in another.
        EXPECT_FALSE(Text(conversation, "another").empty() && Text(conversation, "phone").find("+1300") == 0)
            << "a bulk conversation without its contact's name";
    }
    EXPECT_EQ(messages, summary_.messages);

    if (has_wal()) {
        // With a -wal, the newest conversation is the one with a contact and a message found only
        // in -wal files.
        plist_t wal = Item(conversations.get(), 0);
        EXPECT_EQ(Text(wal, "phone"), "+12125550175");
        EXPECT_EQ(Text(wal, "another"), "Wally Walton");  // a contact only in the address book's -wal
        EXPECT_EQ(Text(Item(plist_dict_get_item(wal, "message"), 0), "text"), text::kWalOnly);
    }

    plist_t zoe = Find(conversations.get(), "phone", "+14155550101");
    ASSERT_TRUE(zoe);
    EXPECT_EQ(Text(zoe, "another"), "Zo\xC3\xAB O'Brien \"Zed\"");
    // What she and the user deleted is read elsewhere; here the live ones.
    const std::vector<plist_t> list = LiveItems(plist_dict_get_item(zoe, "message"));
    ASSERT_EQ(list.size(), 9u);
    const std::vector<std::string> expected = {text::kQuotes,       text::kScript, text::kEmoji,
                                               text::kRightToLeft,  text::kInvalidUtf8Repaired, "",
                                               std::string(),       text::kBodyOnly,
                                               std::string("[Attachment: ") + text::kAttachmentName + "]"};
    // Entry 6 of expected is an empty placeholder; that message is checked by its length of 100 *
    // 1024 bytes, so 102400, instead of by its text.
    for (uint32_t m = 0; m < 9; ++m) {
        if (m == 6) {
            EXPECT_EQ(Text(list[m], "text").size(), 100u * 1024u);
        } else {
            EXPECT_EQ(Text(list[m], "text"), expected[m]) << "message " << m;
        }
        // Messages 1, 3 and 6 have type 1 and the other six have type 0.
        EXPECT_EQ(Number(list[m], "type"), (m == 1 || m == 3 || m == 6) ? 1u : 0u) << "message " << m;
        EXPECT_EQ(Text(list[m], "country"), "us");
    }
    EXPECT_EQ(Text(list[0], "service"), "iMessage");

    plist_t group = Find(conversations.get(), "phone", "+14155550101, +14155550199, +15550000000");
    ASSERT_TRUE(group);
    // The second member is stored in the address book without its country code.
    EXPECT_EQ(Text(group, "another"),
              "Zo\xC3\xAB O'Brien \"Zed\", \xD9\x85\xD8\xB1\xD9\x8A\xD9\x85 \xD7\x9B\xD7\x94\xD7\x9F");
    // The second message of the group is expected to have type 1.
    EXPECT_EQ(Number(Item(plist_dict_get_item(group, "message"), 1), "type"), 1u);

    EXPECT_EQ(Text(Find(conversations.get(), "phone", "ZOE@example.com"), "another"), "Zo\xC3\xAB O'Brien \"Zed\"");
    plist_t stranger = Find(conversations.get(), "phone", "+447700900123");
    ASSERT_TRUE(stranger);
    // No contact matches this number, so another stays empty, while service and country are still
    // filled in as SMS and gb.
    EXPECT_EQ(Text(stranger, "another"), "");
    EXPECT_EQ(Text(Item(plist_dict_get_item(stranger, "message"), 0), "service"), "SMS");
    EXPECT_EQ(Text(Item(plist_dict_get_item(stranger, "message"), 0), "country"), "gb");
}

// 5: single message table, mbdb; 7: first with -wal files; 9: last mbdb;
// 10: first Manifest.db; 11: nanosecond dates; 17: today's layout.
INSTANTIATE_TEST_SUITE_P(Eras, GeneratedBackupTest, ::testing::Values(5, 7, 9, 10, 11, 17),
                         [](const ::testing::TestParamInfo<int>& info) { return "iOS" + std::to_string(info.param); });

}  // namespace

// Real device files: the iOS 14 backup folder as it was published, and real
// databases wrapped into backup folders written around them. The fixtures
// are only ever copied, never opened in place.
#include "service_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using service_test::FixturePath;
using service_test::Item;
using service_test::Keys;
using service_test::Number;
using service_test::ServiceSession;
using service_test::Size;
using service_test::Text;

using RealFixtureTest = service_test::WrappedFixtureTest;

// The published folder is copied under the test root and only the copy is read, so the fixture
// tree itself is never handed to the service.
TEST_F(RealFixtureTest, TheIos14BackupFolderAsPublished) {
    const std::string folder = root() + "/mvt";
    fs::copy(FixturePath("mvt-ios14-backup"), folder, fs::copy_options::recursive);
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        // fs::copy carries the source's permission bits over, so read-only fixture files would
        // stay read-only in the copy; adding owner write to every entry lets the copied tree be
        // deleted with the test root.
        fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add);
    }
    // Watch snapshots the copy now, and TearDown compares it again, so any write the service makes
    // to the folder fails the test.
    Watch(folder);
    // The session points the service at the copied folder and sends its private copies to
    // temp_root(), which TearDown expects to find empty.
    ServiceSession session(folder, temp_root());
    const auto entries = session.Entries();
    // Exactly one backup is expected under the folder; the ASSERT stops the test before entries[0]
    // could be read out of range.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_STREQ(entries[0]->name, "iPhone");
    EXPECT_STREQ(entries[0]->serial, "F1234567890");
    EXPECT_STREQ(entries[0]->backup_date, "2021-12-03 19:33:13");

    // The manifest lists call history and contacts, but their files were
    // not published: the kinds are empty.
    EXPECT_EQ(Size(session.Kind(kKindCallHistory).get()), 0u);
    // Kind(int) swaps a null answer for an empty array but still records a failure, so a size of 0
    // here passes only if the service returned an empty array.
    EXPECT_EQ(Size(session.Kind(kKindContacts).get()), 0u);
    // sms.db was cut down to message and handle: the message has no chat.
    auto conversations = session.Kind(kKindMessages);
    // ASSERT rather than EXPECT, because Item(…, 0) below needs the element to exist.
    ASSERT_EQ(Size(conversations.get()), 1u);
    plist_t conversation = Item(conversations.get(), 0);
    EXPECT_EQ(Text(conversation, "phone"), "apple");
    // Text fails when the key is missing, so this checks that "another" is present and holds an
    // empty string, not that it is absent.
    EXPECT_EQ(Text(conversation, "another"), "");
    // "message" holds the conversation's messages as an array of dictionaries.
    plist_t message = Item(plist_dict_get_item(conversation, "message"), 0);
    EXPECT_EQ(Text(message, "text"), "Please click here https://badbadbad.example.org/");
    EXPECT_EQ(Text(message, "date"), "2019-08-29 23:13:30");
    EXPECT_EQ(Text(message, "service"), "SMS");
    EXPECT_EQ(Text(message, "country"), "us");
    // Number requires an unsigned integer node; any other node type fails even if the value would
    // be 0.
    EXPECT_EQ(Number(message, "type"), 0u);

    // Calendar.sqlitedb was cut down to one event, whose type is left empty.
    auto events = session.Kind(kKindCalendar);
    // One event is expected; the ASSERT guards the Item call below.
    ASSERT_EQ(Size(events.get()), 1u);
    plist_t event = Item(events.get(), 0);
    EXPECT_EQ(Text(event, "title"), "Super interesting meeting");
    EXPECT_EQ(Text(event, "description"), "very very interesting things");
    EXPECT_EQ(Text(event, "start_date"), "2023-04-18 09:15:00");
    EXPECT_EQ(Text(event, "end_date"), "2023-04-18 10:15:00");
    // "all_day" is a text word, not a boolean node, since Text would fail on any other type.
    EXPECT_EQ(Text(event, "all_day"), "No");
    // The location key is present with an empty value.
    EXPECT_EQ(Text(event, "location"), "");
    // The manifest lists the notes, History.db, the reminders stores,
    // CloudRecordings.db and 50 camera-roll photos, none of them published.
    for (int kind : {3, 4, 6, 7, 8, 9}) EXPECT_EQ(Size(session.Kind(kind).get()), 0u) << kind;
}

// Wrap builds a backup folder around the two databases: true selects the Manifest.mbdb layout, and
// each triple names the fixture file, its domain and its path inside the backup.
TEST_F(RealFixtureTest, Ios5AddressBookAndCallHistory) {
    Wrap("ios5", true, "5.1.1",
         {{"ios5-tracy/AddressBook.sqlitedb", "HomeDomain", "Library/AddressBook/AddressBook.sqlitedb"},
          {"ios5-tracy/call_history.db", "WirelessDomain", "Library/CallHistory/call_history.db"}});
    // root() is the search path; the wrapped folder sits beneath it as "ios5".
    ServiceSession session(root(), temp_root());

    auto calls = session.Kind(kKindCallHistory);
    ASSERT_EQ(Size(calls.get()), 5u);
    // Parallel tables indexed by the order the service returns the calls; duration is formatted as
    // hours, then two-digit minutes and seconds.
    const char* const kTypes[] = {"Incoming", "Missed", "Outgoing", "Incoming", "Incoming"};
    const char* const kDurations[] = {"0:04:04", "0:00:00", "0:00:00", "0:00:56", "0:00:20"};
    for (uint32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(Text(Item(calls.get(), i), "type"), kTypes[i]) << i;
        EXPECT_EQ(Text(Item(calls.get(), i), "duration"), kDurations[i]) << i;
    }
    // Only the first call's address and date are spelled out; the loop above covers type and
    // duration for all five.
    EXPECT_EQ(Text(Item(calls.get(), 0), "address"), "5713083236");
    EXPECT_EQ(Text(Item(calls.get(), 0), "date"), "2012-07-06 15:18:50");

    auto contacts = session.Kind(kKindContacts);
    ASSERT_EQ(Size(contacts.get()), 6u);
    // Indexes follow the order the service returns contacts, so index 2 and index 1 depend on that
    // order staying stable.
    plist_t apple = Item(contacts.get(), 2);
    EXPECT_EQ(Text(apple, "name"), "Apple Inc.");
    EXPECT_EQ(Text(apple, "creationDate"), "2012-06-12 19:28:50");
    plist_t properties = plist_dict_get_item(apple, "properties");
    // Keys lists labels in dictionary order, so this checks order as well as the set of labels.
    EXPECT_EQ(Keys(properties), (std::vector<std::string>{"Main", "Work", "HomePage"}));
    EXPECT_EQ(Text(properties, "Work"), "1 Infinite Loop, Cupertino, CA, 95014, United States");
    plist_t tracy = Item(contacts.get(), 1);
    EXPECT_EQ(Text(tracy, "name"), "Tracy Sumtwelve");
    plist_t tracy_properties = plist_dict_get_item(tracy, "properties");
    // A repeated label gets a numbered suffix: the second "Home" becomes "Home (2)".
    EXPECT_EQ(Keys(tracy_properties), (std::vector<std::string>{"Home", "Home (2)"}));
    EXPECT_EQ(Text(tracy_properties, "Home (2)"), "DC, United States");
    EXPECT_EQ(Text(plist_dict_get_item(Item(contacts.get(), 3), "properties"), "Mobile"), "+17038296071");
}

// The database and its -wal are placed under matching paths, so the log sits beside its database
// inside the backup as SQLite expects.
TEST_F(RealFixtureTest, Ios15AddressBookReadThroughItsWal) {
    Wrap("ios15", false, "15.0",
         {{"ios15-addressbook-wal/AddressBook.sqlitedb", "HomeDomain", "Library/AddressBook/AddressBook.sqlitedb"},
          {"ios15-addressbook-wal/AddressBook.sqlitedb-wal", "HomeDomain",
           "Library/AddressBook/AddressBook.sqlitedb-wal"}});
    // false selects the Manifest.db layout for this wrapped folder.
    ServiceSession session(root(), temp_root());
    auto contacts = session.Kind(kKindContacts);
    ASSERT_EQ(Size(contacts.get()), 9u);
    // The first and last names are the same: two records with one name are both kept, not merged.
    const char* const kNames[] = {"This Is DFIR Two", "Apple Inc.", "This Is DFIR", "This DFIR", "Liz",
                                  "ThisIs DFIRThree", "Josh Hickman", "Thom De'Fer", "This Is DFIR Two"};
    for (uint32_t i = 0; i < 9; ++i) EXPECT_EQ(Text(Item(contacts.get(), i), "name"), kNames[i]);
    // Index 6 picks the contact whose labels include a custom one, kept as its own text.
    plist_t josh = plist_dict_get_item(Item(contacts.get(), 6), "properties");
    EXPECT_EQ(Keys(josh), (std::vector<std::string>{"Mobile", "TextNow", "E-mail"}));
    EXPECT_EQ(Text(josh, "TextNow"), "(919) 391-2507");
    EXPECT_EQ(Text(plist_dict_get_item(Item(contacts.get(), 1), "properties"), "Work"),
              "One Apple Park Way, Cupertino, CA, 95014, United States");
    EXPECT_EQ(Text(Item(contacts.get(), 0), "creationDate"), "2023-04-15 14:00:29");
}

// Three databases from one fixture set, covering call history, contacts and messages in the
// Manifest.db layout.
TEST_F(RealFixtureTest, Ios18DatabasesOfEveryReadKind) {
    Wrap("ios18", false, "18.0",
         {{"ios18-synthetic/calls/testdata/calls.1.CallHistory.storedata", "HomeDomain",
           "Library/CallHistoryDB/CallHistory.storedata"},
          {"ios18-synthetic/contacts/testdata/contacts.1.AddressBook.sqlitedb", "HomeDomain",
           "Library/AddressBook/AddressBook.sqlitedb"},
          {"ios18-synthetic/messages/testdata/messages.1.sms.db", "HomeDomain", "Library/SMS/sms.db"}});
    ServiceSession session(root(), temp_root());

    auto calls = session.Kind(kKindCallHistory);
    ASSERT_EQ(Size(calls.get()), 5u);
    const char* const kTypes[] = {"Incoming", "Incoming", "Outgoing FaceTime Video", "Missed", "Outgoing"};
    for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(Text(Item(calls.get(), i), "type"), kTypes[i]) << i;
    // A call with several handles joins their values with ", " into one address.
    EXPECT_EQ(Text(Item(calls.get(), 2), "address"), "+1 555 0300, +1 555 0301");  // from its handles
    // Two minutes of duration reads as "0:02:00".
    EXPECT_EQ(Text(Item(calls.get(), 2), "duration"), "0:02:00");
    plist_t alex = Item(calls.get(), 4);
    EXPECT_EQ(Text(alex, "name"), "Alex Fixture");
    EXPECT_EQ(Text(alex, "date"), "2023-03-08 20:26:40");
    EXPECT_EQ(Text(alex, "duration"), "0:01:05");

    auto contacts = session.Kind(kKindContacts);
    ASSERT_EQ(Size(contacts.get()), 4u);
    plist_t person = Item(contacts.get(), 0);
    EXPECT_EQ(Text(person, "name"), "Dr. Alex Quinn Fixture Jr.");
    EXPECT_EQ(Text(person, "birthday"), "1990-04-01");
    EXPECT_EQ(Text(person, "nickName"), "Lexi");
    plist_t properties = plist_dict_get_item(person, "properties");
    // Three "Home" entries become "Home", "Home (2)" and "Home (3)" in their order, and the custom
    // label keeps its own text.
    EXPECT_EQ(Keys(properties), (std::vector<std::string>{"Home", "Work", "Phone", "Home (2)", "Home (3)",
                                                          "Instant Message", "fixture custom"}));
    EXPECT_EQ(Text(properties, "Home (3)"), "1 Synthetic Way, Faketown, FX, 00001, Fixtureland");
    EXPECT_EQ(Text(properties, "Instant Message"), "fixture-im");
    // A label that points nowhere falls back to the kind's word.
    EXPECT_EQ(Keys(plist_dict_get_item(Item(contacts.get(), 1), "properties")), std::vector<std::string>{"Phone"});
    // Index 2 is an organisation record whose name is its company.
    EXPECT_EQ(Text(Item(contacts.get(), 2), "name"), "Acme Synthetics");

    auto conversations = session.Kind(kKindMessages);
    ASSERT_EQ(Size(conversations.get()), 2u);
    plist_t chat = Item(conversations.get(), 0);
    EXPECT_EQ(Text(chat, "phone"), "+15550001");
    plist_t messages = plist_dict_get_item(chat, "message");
    // Its tapback ("Loved a message") sits on the message it points at.
    ASSERT_EQ(Size(messages), 6u);
    EXPECT_EQ(Text(Item(messages, 0), "text"), "Hello from the fixture");
    // The first message reads as type 1, unlike the single message of the published folder.
    EXPECT_EQ(Number(Item(messages, 0), "type"), 1u);
    plist_t reactions = plist_dict_get_item(Item(messages, 1), "reactions");
    ASSERT_EQ(Size(reactions), 1u);
    EXPECT_EQ(Text(Item(reactions, 0), "which"), "loved");
    // "edited" is a number, not a boolean node.
    EXPECT_EQ(Number(Item(messages, 1), "edited"), 1u);
    EXPECT_FALSE(plist_dict_get_item(Item(messages, 1), "unsent"));  // it kept its body
    // The fixture's invented bodies give the bytes' type '+' without the mark
    // of a type string, which no archiver writes: they read as no text.
    for (uint32_t m : {1u, 2u, 5u}) EXPECT_EQ(Text(Item(messages, m), "text"), "") << m;
    plist_t group = Item(conversations.get(), 1);
    // A group conversation joins its participants with ", " under "phone".
    EXPECT_EQ(Text(group, "phone"), "+15550001, +15550002");
    plist_t group_messages = plist_dict_get_item(group, "message");
    ASSERT_EQ(Size(group_messages), 3u);
    // "country" is read per message, and this one differs from the first conversation's.
    EXPECT_EQ(Text(Item(group_messages, 0), "country"), "gb");
    // The photo travels beside the text, which keeps no mark of it.
    EXPECT_EQ(Text(Item(group_messages, 1), "text"), "");
    // "attachments" is an array beside "text"; its first entry names the photo by file name.
    plist_t photo = Item(plist_dict_get_item(Item(group_messages, 1), "attachments"), 0);
    EXPECT_EQ(Text(photo, "file_name"), "photo.jpg");
    EXPECT_EQ(Text(Item(group_messages, 2), "text"), "see attachment");
}

}  // namespace

// What iOS keeps in its own trash, read from sample backups of iOS 12 (no
// kept messages yet; photos in ZGENERICASSET), 16 and 17: every such record
// comes back marked "recently-deleted", no live record does, and
// `quillory-cli dump --live-only` leaves them out. The fixture checks after
// each test that the backup folder was left as it was written.
#include "sample_content.h"
#include "sample_kind_texts.h"
#include "service/deleted_mark.h"
#include "service/live_records.h"
#include "service_test_support.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <set>
#include <string>
#include <vector>

namespace {

using service_test::DeletedMark;
using service_test::Find;
using service_test::Item;
using service_test::LiveItems;
using service_test::Number;
using service_test::ReadFile;
using service_test::RunCli;
using service_test::Size;
using service_test::Text;
namespace text = sample::text;

constexpr char kKeptConversation[] = "+14155550101";
constexpr char kDeletedConversation[] = "+13105550142";

// The texts under `key` of the records that carry a mark, and checks that
// every mark is "recently-deleted".
std::multiset<std::string> Marked(plist_t records, const char* key) {
    std::multiset<std::string> marked;
    for (uint32_t i = 0; i < Size(records); ++i) {
        const std::string mark = DeletedMark(Item(records, i));
        if (mark.empty()) continue;
        EXPECT_EQ(mark, service::kRecentlyDeleted) << Text(Item(records, i), key);
        marked.insert(Text(Item(records, i), key));
    }
    return marked;
}

std::string BaseName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

class RecentlyDeletedTest : public service_test::GeneratedBackupFixture {
protected:
    bool keeps_messages() const { return ios() >= 16; }
    bool has_trash_folder() const { return ios() >= 12; }

    // quillory-cli dump of one kind, parsed.
    rapidjson::Document Dump(const std::string& kind, bool live_only) {
        const std::string out = root() + "/out.json", err = root() + "/err.txt";
        setenv("TMPDIR", temp_root().c_str(), 1);
        const int status =
            RunCli("dump " + backup_folder() + " " + kind + (live_only ? " --live-only" : ""), out, err);
        unsetenv("TMPDIR");
        EXPECT_EQ(status, 0) << ReadFile(err);
        rapidjson::Document records;
        records.Parse(ReadFile(out).c_str());
        EXPECT_TRUE(records.IsArray());
        return records;
    }
};

TEST_P(RecentlyDeletedTest, NotesInTheTrashAreMarked) {
    auto notes = session_->Kind(kKindNotes);
    std::multiset<std::string> expected = {text::kDeletedNoteTitle};
    if (has_trash_folder()) expected.insert(text::kRecentlyDeletedNoteTitle);
    EXPECT_EQ(Marked(notes.get(), "title"), expected);
    EXPECT_EQ(static_cast<std::int64_t>(expected.size()), summary_.recently_deleted_notes);
    // A body is read like any other's.
    if (has_trash_folder()) {
        EXPECT_EQ(Text(Find(notes.get(), "title", text::kRecentlyDeletedNoteTitle), "body"),
                  "Still in the trash for a few more days");
    }
}

TEST_P(RecentlyDeletedTest, TrashedPhotosWhoseFilesAreThereAreMarked) {
    auto camera_roll = session_->Kind(kKindCameraRoll);
    std::multiset<std::string> names;
    for (const std::string& path : Marked(camera_roll.get(), "file_name")) names.insert(path);
    // Also the one of a type the list leaves out; never the one whose file is gone.
    EXPECT_EQ(names, (std::multiset<std::string>{BaseName(text::kTrashedPhotoPath),
                                                 BaseName(text::kTrashedUnlistedPhotoPath)}));
    EXPECT_EQ(static_cast<std::int64_t>(names.size()), summary_.recently_deleted_camera_roll);
    EXPECT_FALSE(Find(camera_roll.get(), "file_name", BaseName(text::kTrashedGonePhotoPath)));
    auto photos = session_->Kind(kKindPhotos);
    EXPECT_TRUE(Marked(photos.get(), "file_name").empty());
}

TEST_P(RecentlyDeletedTest, DeletedMessagesInTheirConversationsByDate) {
    auto conversations = session_->Kind(kKindMessages);
    std::int64_t marked = 0;
    for (uint32_t i = 0; i < Size(conversations.get()); ++i) {
        marked += static_cast<std::int64_t>(Marked(plist_dict_get_item(Item(conversations.get(), i), "message"),
                                                   "text").size());
        EXPECT_TRUE(DeletedMark(Item(conversations.get(), i)).empty());  // the mark is on the messages
    }
    EXPECT_EQ(marked, summary_.recently_deleted_messages);
    if (!keeps_messages()) {
        EXPECT_EQ(marked, 0);
        EXPECT_FALSE(Find(conversations.get(), "phone", kDeletedConversation));
        return;
    }
    plist_t kept = plist_dict_get_item(Find(conversations.get(), "phone", kKeptConversation), "message");
    ASSERT_EQ(Size(kept), 11u);
    // Deleted a minute and a half, and two and a half minutes, after the
    // first live message: third and fifth in date order.
    EXPECT_EQ(Text(Item(kept, 2), "text"), text::kRecoverableMessage);
    EXPECT_EQ(Number(Item(kept, 2), "type"), 0u);
    EXPECT_EQ(Text(Item(kept, 4), "text"), text::kRecoverablePartsMessage);  // only its parts held it
    EXPECT_EQ(Number(Item(kept, 4), "type"), 1u);
    EXPECT_EQ(Marked(kept, "text"),
              (std::multiset<std::string>{text::kRecoverableMessage, text::kRecoverablePartsMessage}));
    EXPECT_EQ(LiveItems(kept).size(), 9u);

    plist_t alone = Find(conversations.get(), "phone", kDeletedConversation);
    ASSERT_TRUE(alone);
    EXPECT_EQ(Marked(plist_dict_get_item(alone, "message"), "text"),
              std::multiset<std::string>{text::kDeletedConversationMessage});
}

TEST_P(RecentlyDeletedTest, OtherKindsHoldNothingFromTheTrash) {
    for (int kind : {kKindCallHistory, kKindContacts, kKindSafari, kKindCalendar, kKindReminders,
                     kKindVoiceMemos}) {
        auto records = session_->Kind(kind);
        for (uint32_t i = 0; i < Size(records.get()); ++i) {
            EXPECT_NE(DeletedMark(Item(records.get(), i)), service::kRecentlyDeleted) << "kind " << kind;
        }
    }
}

// Whether a dump holds a record whose `key` is `value` (for messages: a
// message of any conversation).
bool Holds(const rapidjson::Document& records, const char* key, const std::string& value) {
    for (const auto& record : records.GetArray()) {
        if (record.HasMember(key) && record[key].IsString() && value == record[key].GetString()) return true;
        if (!record.HasMember("message")) continue;
        for (const auto& message : record["message"].GetArray()) {
            if (message.HasMember(key) && message[key].IsString() && value == message[key].GetString()) return true;
        }
    }
    return false;
}

TEST_P(RecentlyDeletedTest, DumpShowsTheMarkAndLiveOnlyLeavesTheRecordsOut) {
    const struct {
        const char* kind;
        const char* key;
        std::string deleted, live;
        bool applies;
    } cases[] = {
        {"notes", "title", text::kDeletedNoteTitle, "Long note", true},
        {"camera-roll", "file_name", BaseName(text::kTrashedPhotoPath), "IMG_0005.JPG", true},
        {"messages", "text", text::kRecoverableMessage, text::kQuotes, keeps_messages()},
        {"messages", "phone", kDeletedConversation, kKeptConversation, keeps_messages()},
    };
    for (const auto& c : cases) {
        if (!c.applies) continue;
        const rapidjson::Document all = Dump(c.kind, false);
        EXPECT_TRUE(Holds(all, c.key, c.deleted)) << c.kind << " " << c.deleted;
        EXPECT_TRUE(Holds(all, service::kDeletedKey, service::kRecentlyDeleted)) << c.kind;
        const rapidjson::Document live = Dump(c.kind, true);
        EXPECT_FALSE(Holds(live, c.key, c.deleted)) << c.kind << " " << c.deleted;
        EXPECT_FALSE(Holds(live, service::kDeletedKey, service::kRecentlyDeleted)) << c.kind;
        EXPECT_TRUE(Holds(live, c.key, c.live)) << c.kind << " " << c.live;
    }
}

// 12: a trash folder for notes, photos in ZGENERICASSET, no kept messages;
// 16: the first to keep deleted messages; 17: today's layout.
INSTANTIATE_TEST_SUITE_P(Generations, RecentlyDeletedTest, ::testing::Values(12, 16, 17),
                         [](const ::testing::TestParamInfo<int>& info) { return "iOS" + std::to_string(info.param); });

// KeepLiveRecords on records made by hand: the edges the sample backups do
// not reach.
service::PlistPtr Records(const char* xml) {
    plist_t records = nullptr;
    plist_from_xml(xml, static_cast<uint32_t>(std::string(xml).size()), &records);
    return service::PlistPtr(records);
}

TEST(KeepLiveRecordsTest, DropsDeletedRecordsAndConversationsLeftEmpty) {
    auto records = Records(
        "<plist><array>"
        "<dict><key>title</key><string>live</string></dict>"
        "<dict><key>title</key><string>trash</string><key>deleted</key><string>recently-deleted</string></dict>"
        "<dict><key>title</key><string>carved</string><key>deleted</key><string>carved</string></dict>"
        "<string>not a record</string>"
        "<dict><key>phone</key><string>mixed</string><key>message</key><array>"
        "  <dict><key>text</key><string>kept</string></dict>"
        "  <dict><key>text</key><string>gone</string><key>deleted</key><string>carved</string></dict></array></dict>"
        "<dict><key>phone</key><string>emptied</string><key>message</key><array>"
        "  <dict><key>text</key><string>gone</string><key>deleted</key><string>recently-deleted</string></dict>"
        "</array></dict>"
        "<dict><key>phone</key><string>never had any</string><key>message</key><array/></dict>"
        "</array></plist>");
    ASSERT_TRUE(records);
    service::KeepLiveRecords(records.get());
    ASSERT_EQ(Size(records.get()), 4u);
    EXPECT_EQ(Text(Item(records.get(), 0), "title"), "live");
    EXPECT_EQ(plist_get_node_type(Item(records.get(), 1)), PLIST_STRING);
    EXPECT_EQ(Text(Item(records.get(), 2), "phone"), "mixed");
    plist_t mixed = plist_dict_get_item(Item(records.get(), 2), "message");
    ASSERT_EQ(Size(mixed), 1u);
    EXPECT_EQ(Text(Item(mixed, 0), "text"), "kept");
    // A conversation that had no messages to begin with is live.
    EXPECT_EQ(Text(Item(records.get(), 3), "phone"), "never had any");

    service::KeepLiveRecords(nullptr);  // nothing to do, no crash
}

}  // namespace

#include "window/content/kind_columns.h"
#include "window/content/record_details.h"
#include "window/content/task_progress.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

TEST(KindColumnsTest, ColumnsOfEveryKind) {
    const int counts[kKindCount] = {5, 9, 2, 3, 3, 8, 6, 5, 0, 0};
    for (int code = 0; code < kKindCount; ++code) {
        EXPECT_EQ(KindViewOf(code).columns.size(), static_cast<size_t>(counts[code])) << code;
        EXPECT_EQ(HasItemColumns(code), counts[code] > 0) << code;
    }
    EXPECT_STREQ(KindViewOf(kKindVoiceMemos).tree_label, "Voice Memos");
    // Columns that fill the rest of the grid.
    EXPECT_EQ(KindViewOf(kKindNotes).columns[2].WidthIn(700), 356);
    EXPECT_EQ(KindViewOf(kKindVoiceMemos).columns[0].WidthIn(700), 320);
    EXPECT_EQ(KindViewOf(kKindCallHistory).columns[4].WidthIn(700), 72);
}

// The last column takes what the others leave; columns wider than the grid
// together keep their widths and the grid scrolls.
TEST(KindColumnsTest, TheLastColumnTakesTheRoomLeft) {
    const struct {
        int code;
        int room;
        std::vector<int> widths;
    } cases[] = {
        {kKindCallHistory, 736, {140, 150, 130, 160, 156}},
        {kKindCallHistory, 500, {140, 150, 130, 160, 72}},
        {kKindNotes, 736, {144, 200, 392}},  // the body already fills
        {kKindMessages, 280, {140, 140}},
        {kKindSafari, 736, {260, 80, 396}},  // 4 pixels more than its own rule
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ColumnWidths(KindViewOf(c.code).columns, c.room), c.widths)
            << c.code << " in " << c.room;
    }
    EXPECT_TRUE(ColumnWidths({}, 700).empty());
    // Five photos share the room, but never get narrower than a camera name.
    EXPECT_EQ(PhotoColumnWidth(710), 142);
    EXPECT_EQ(PhotoColumnWidth(0), PhotoColumnWidth(400));
    EXPECT_GT(PhotoColumnWidth(0), 112);
}

// What the detail window lists: the columns' fields, "Others" replaced by
// the properties, a conversation's messages under their dates and directions.
TEST(RecordDetailsTest, EveryFieldThenWhatNoColumnHolds) {
    Contact contact;
    contact.name = "Ann";
    contact.properties = {{"Mobile", "+1 555"}, {"", "ann@example.com"}};
    const std::vector<RecordDetail> details = RecordDetails(kKindContacts, contact);
    ASSERT_EQ(details.size(), 10u);
    EXPECT_EQ(details[0].label, "Name");
    EXPECT_EQ(details[0].text, "Ann");
    EXPECT_EQ(details[7].label, "Create Date");
    EXPECT_EQ(details[8].label, "Mobile");
    EXPECT_EQ(details[9].text, "ann@example.com");
    EXPECT_EQ(PropertiesText(contact), "Mobile: +1 555\nann@example.com");

    Sms conversation;
    conversation.another = "Bob";
    for (std::uint64_t type : {0, 1}) {
        auto message = std::make_unique<Message>();
        message->date = "2023-06-15 10:00:00";
        message->type = type;
        message->text = type ? "line one\nline two" : "hi";
        conversation.messages.push_back(std::move(message));
    }
    const std::vector<RecordDetail> messages = RecordDetails(kKindMessages, conversation);
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].text, "Bob");
    EXPECT_EQ(messages[2].label, "Messages");
    EXPECT_EQ(messages[2].text,
              "2023-06-15 10:00:00, Received\nhi\n\n2023-06-15 10:00:00, Sent\nline one\nline two");
    EXPECT_TRUE(RecordDetails(kKindCameraRoll, contact).empty());
}

// A deleted record says how it came back after its fields, before what no
// column holds; a deleted message beside its direction. Live ones say nothing.
TEST(RecordDetailsTest, TheDeletedMarkFollowsTheFields) {
    Note note;
    note.title = "gone";
    EXPECT_EQ(RecordDetails(kKindNotes, note).size(), 3u);
    note.deleted = DeletedMark::kRecentlyDeleted;
    const std::vector<RecordDetail> details = RecordDetails(kKindNotes, note);
    ASSERT_EQ(details.size(), 4u);
    EXPECT_EQ(details[3].label, "Deleted");
    EXPECT_EQ(details[3].text, "Recently deleted");

    Contact contact;
    contact.deleted = DeletedMark::kCarved;
    contact.properties = {{"Mobile", "+1 555"}};
    const std::vector<RecordDetail> carved = RecordDetails(kKindContacts, contact);
    ASSERT_EQ(carved.size(), 10u);
    EXPECT_EQ(carved[8].text, "Carved");
    EXPECT_EQ(carved[9].label, "Mobile");

    Sms conversation;
    for (DeletedMark mark : {DeletedMark::kLive, DeletedMark::kCarved}) {
        auto message = std::make_unique<Message>();
        message->date = "d";
        message->text = "t";
        message->deleted = mark;
        conversation.messages.push_back(std::move(message));
    }
    const std::vector<RecordDetail> messages = RecordDetails(kKindMessages, conversation);
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[2].text, "d, Received\nt\n\nd, Received, Carved\nt");
}

TEST(KindColumnsTest, ValuesComeFromTheRecordFields) {
    CallHistory call;
    call.name = "Ann";
    call.address = "+1 555";
    call.duration = "0:01:00";
    const auto& calls = KindViewOf(kKindCallHistory).columns;
    EXPECT_EQ(calls[0].value(call), "Ann");
    EXPECT_EQ(calls[1].value(call), "+1 555");
    EXPECT_EQ(calls[4].value(call), "0:01:00");

    Sms sms;
    sms.another = "Bob";
    sms.phone = "+44";
    EXPECT_EQ(KindViewOf(kKindMessages).columns[0].value(sms), "Bob");
    EXPECT_EQ(KindViewOf(kKindMessages).columns[1].value(sms), "+44");

    Contact contact;
    EXPECT_EQ(KindViewOf(kKindContacts).columns[8].value(contact), "...");

    Calendar reminder;
    reminder.status = "Completed";
    EXPECT_EQ(KindViewOf(kKindReminders).columns[3].value(reminder), "Completed");
    VoiceMemos memo;
    memo.path = "/b/ab/abcd";
    EXPECT_EQ(KindViewOf(kKindVoiceMemos).columns[4].value(memo), "/b/ab/abcd");
}

TEST(TaskProgressTest, AScanThenAnOverlappingExport) {
    TaskProgress progress;
    EXPECT_TRUE(progress.Idle());
    EXPECT_EQ(progress.Percent(), 100);
    progress.StartMany(10);
    EXPECT_EQ(progress.Percent(), 0);
    progress.Finished();
    EXPECT_EQ(progress.Percent(), 10);
    progress.Started();  // an export during the scan: an eleventh task
    EXPECT_EQ(progress.Percent(), 9);
    for (int i = 0; i < 9; ++i) EXPECT_FALSE(progress.Finished());
    EXPECT_EQ(progress.Percent(), 90);
    EXPECT_TRUE(progress.Finished());
    EXPECT_TRUE(progress.Idle());
    EXPECT_EQ(progress.Percent(), 100);
}

TEST(TaskProgressTest, TwoExportsInARow) {
    TaskProgress progress;
    progress.Started();
    progress.Started();
    EXPECT_EQ(progress.Percent(), 0);
    EXPECT_FALSE(progress.Finished());
    EXPECT_EQ(progress.Percent(), 50);
    EXPECT_TRUE(progress.Finished());
    EXPECT_EQ(progress.Percent(), 100);
    // A stray end never drives the count below zero.
    EXPECT_FALSE(progress.Finished());
    EXPECT_TRUE(progress.Idle());
}

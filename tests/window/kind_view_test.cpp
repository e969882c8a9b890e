#include "window/content/kind_columns.h"
#include "window/content/task_progress.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(KindViewOf(kKindCallHistory).columns[4].WidthIn(700), 102);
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

// The sample builder itself: the same seed writes the same bytes, another
// seed other records, and the scale words mean what they say.
#include "sample_backup.h"
#include "service_test_support.h"

#include <gtest/gtest.h>

namespace {

using service_test::SnapshotTree;

TEST(SampleBackupTest, TheSameSeedWritesTheSameBackup) {
    TempDir dir;
    sample::SampleOptions options;
    options.ios = 9;
    options.bulk_messages = 120;
    options.seed = 7;
    std::string error;
    ASSERT_TRUE(sample::WriteSampleBackup(dir / "a", options, nullptr, &error)) << error;
    ASSERT_TRUE(sample::WriteSampleBackup(dir / "b", options, nullptr, &error)) << error;
    options.seed = 8;
    ASSERT_TRUE(sample::WriteSampleBackup(dir / "c", options, nullptr, &error)) << error;
    EXPECT_EQ(SnapshotTree(dir / "a"), SnapshotTree(dir / "b"));
    EXPECT_NE(SnapshotTree(dir / "a"), SnapshotTree(dir / "c"));
}

TEST(SampleBackupTest, ScalesAndVersions) {
    std::int64_t messages = -1;
    EXPECT_TRUE(sample::ParseScale("small", &messages));
    EXPECT_EQ(messages, 200);
    EXPECT_TRUE(sample::ParseScale("large", &messages));
    EXPECT_EQ(messages, 200000);
    EXPECT_TRUE(sample::ParseScale("1000", &messages));
    EXPECT_EQ(messages, 1000);
    for (const char* bad : {"", "huge", "-5", "12x"}) EXPECT_FALSE(sample::ParseScale(bad, &messages)) << bad;

    TempDir dir;
    sample::SampleOptions options;
    options.bulk_messages = 1000;
    sample::SampleSummary summary;
    std::string error;
    ASSERT_TRUE(sample::WriteSampleBackup(dir / "n", options, &summary, &error)) << error;
    // The bulk: a tenth as many contacts, a quarter as many calls and a
    // conversation per hundred messages, beside the fixed records.
    // iOS 17 keeps three deleted messages, one of them in a conversation of
    // its own, beside 16 fixed live messages.
    EXPECT_EQ(summary.messages - 1000, 19);
    EXPECT_EQ(summary.recently_deleted_messages, 3);
    EXPECT_EQ(summary.contacts - 100, 6);
    EXPECT_EQ(summary.conversations - 10, 6);
    EXPECT_EQ(summary.calls - 250, 8);
    // Per 200 messages 5 notes, 50 Safari visits, 5 events, 2 reminders,
    // half a voice memo and 10 photos.
    // The fixed notes include one marked for deletion and one in "Recently
    // Deleted", the camera roll two trashed photos whose files are there.
    EXPECT_EQ(summary.notes - 25, 13);
    EXPECT_EQ(summary.recently_deleted_notes, 2);
    EXPECT_EQ(summary.safari - 250, 18);
    EXPECT_EQ(summary.events - 25, 7);
    EXPECT_EQ(summary.reminders - 10, 5);
    EXPECT_EQ(summary.voice_memos - 2, 6);
    EXPECT_EQ(summary.camera_roll - 50, 9);
    EXPECT_EQ(summary.recently_deleted_camera_roll, 2);
    EXPECT_EQ(summary.photos, 2);

    options.ios = 4;
    EXPECT_FALSE(sample::WriteSampleBackup(dir / "old", options, &summary, &error));
    EXPECT_FALSE(error.empty());
}

}  // namespace

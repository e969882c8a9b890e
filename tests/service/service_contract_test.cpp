// The entry points as the program calls them: the table, the lifetime of
// the list and of the private copies, and calls the contract does not allow.
#include "service_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using service_test::ServiceSession;
using service_test::Size;

class ServiceContractTest : public service_test::BackupFolderTest {
protected:
    void SetUp() override {
        sample::SampleOptions options;
        options.bulk_messages = 0;
        MakeBackup("backup", options);
    }
};

// sms.db has a -wal: its rows only in the log come back, yet a plain backup
// is read where it is stored, with no copy and no private folder.
TEST_F(ServiceContractTest, APlainBackupWithLogsIsReadWithoutACopy) {
    ServiceSession session(root(), temp_root());
    BackupEntry* entry = session.Entries().at(0);
    for (int kind : {kKindMessages, kKindNotes, kKindContacts}) {
        EXPECT_GT(Size(session.Kind(entry, kind).get()), 0u);
        EXPECT_TRUE(fs::is_empty(temp_root())) << "kind " << kind;
    }
}

TEST_F(ServiceContractTest, CallsOutsideTheContractGiveNull) {
    ServiceSession session(root(), temp_root());
    BackupEntry* entry = session.Entries().at(0);
    EXPECT_EQ(session.service()->GetKindData(entry, -1), nullptr);
    EXPECT_EQ(session.service()->GetKindData(entry, kKindCount), nullptr);
    EXPECT_EQ(session.service()->GetKindData(nullptr, kKindCallHistory), nullptr);
    BackupEntry stranger{"x", "y", "z", nullptr, nullptr};
    EXPECT_EQ(session.service()->GetKindData(&stranger, kKindCallHistory), nullptr);
    session.service()->Reserved();  // kept for the table's layout; harmless
}

TEST_F(ServiceContractTest, TheServiceCanBeMadeAgainAfterItWasFreed) {
    for (int round = 0; round < 2; ++round) {
        ServiceSession session(root(), temp_root());
        ASSERT_EQ(session.Entries().size(), 1u);
        EXPECT_EQ(CreateDataRecoveryService(), session.service());  // one service per process
        EXPECT_GT(Size(session.Kind(kKindCallHistory).get()), 0u);
    }
    FreezArizirOrazidService(nullptr);  // ignored
}

}  // namespace

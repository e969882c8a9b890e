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

TEST_F(ServiceContractTest, CopiesLiveInAPrivateFolderUntilTheServiceIsFreed) {
    {
        ServiceSession session(root(), temp_root());
        BackupEntry* entry = session.Entries().at(0);
        // sms.db has a -wal, so reading messages makes a private copy.
        EXPECT_GT(Size(session.Kind(entry, kKindMessages).get()), 0u);
        std::vector<fs::path> folders;
        for (const auto& item : fs::directory_iterator(temp_root())) folders.push_back(item.path());
        ASSERT_EQ(folders.size(), 1u);
        EXPECT_EQ(fs::status(folders[0]).permissions() & fs::perms::all, fs::perms::owner_all);
        // The copies of one read are gone when the read ends.
        EXPECT_TRUE(fs::is_empty(folders[0]));
        // Reading again gives the same.
        EXPECT_GT(Size(session.Kind(entry, kKindMessages).get()), 0u);
    }
    // TearDown checks that the folder went with the service.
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

// Finding backups: the search list, folders of backups, what makes a folder
// a backup, the order, and what each entry says.
#include "service/backup_finder.h"
#include "service_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using service_test::ServiceSession;

class BackupFinderTest : public service_test::BackupFolderTest {
protected:
    std::string Make(const std::string& name, int ios, double date, const std::string& device) {
        sample::SampleOptions options;
        options.ios = ios;
        options.bulk_messages = 0;
        options.backup_date = date;
        options.device_name = device;
        options.serial = "SERIAL-" + name;
        return MakeBackup(name, options);
    }
};

TEST_F(BackupFinderTest, ListsEveryBackupOnceNewestFirstWithItsTexts) {
    Make("a/old", 9, 1400000000, "Old \xF0\x9F\x93\xB1");     // XML Info.plist
    Make("a/new", 17, 1700000000.75, "New iPhone");            // binary Info.plist
    const std::string single = Make("b/middle", 12, 1600000000, "Middle");
    fs::create_directories(root() + "/a/not-a-backup/inner");
    // The same backup named twice, once directly and once through its parent.
    ServiceSession session(root() + "/a:" + root() + "/missing::" + single + ":" + root() + "/b", temp_root());
    const auto entries = session.Entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_STREQ(entries[0]->name, "New iPhone");
    EXPECT_STREQ(entries[0]->backup_date, "2023-11-14 22:13:20");
    EXPECT_STREQ(entries[0]->serial, "SERIAL-a/new");
    EXPECT_STREQ(entries[1]->name, "Middle");
    EXPECT_STREQ(entries[2]->name, "Old \xF0\x9F\x93\xB1");
    EXPECT_STREQ(entries[2]->backup_date, "2014-05-13 16:53:20");
    EXPECT_EQ(entries[2]->next, nullptr);
    // The list is made once and stays the same.
    EXPECT_EQ(session.service()->ListBackups(), entries[0]);
}

TEST_F(BackupFinderTest, WithoutTheVariableTheUsualPlacesAreSearched) {
    unsetenv("QUILLORY_BACKUP_PATH");
    setenv("XDG_DATA_HOME", "/xdg", 1);
    const auto places = service::BackupSearchList();
    unsetenv("XDG_DATA_HOME");
    EXPECT_NE(std::find(places.begin(), places.end(), "/xdg/MobileSync/Backup"), places.end());
    const std::string home = std::getenv("HOME");
    EXPECT_NE(std::find(places.begin(), places.end(), home + "/Library/Application Support/MobileSync/Backup"),
              places.end());

    setenv("QUILLORY_BACKUP_PATH", "/one::/two", 1);
    EXPECT_EQ(service::BackupSearchList(), (std::vector<std::string>{"/one", "/two"}));
    // A folder whose name holds the separator is that one folder.
    const std::string with_separator = root() + "/s9:z";
    fs::create_directories(with_separator);
    fs::create_directories(root() + "/s9");
    setenv("QUILLORY_BACKUP_PATH", with_separator.c_str(), 1);
    EXPECT_EQ(service::BackupSearchList(), std::vector<std::string>{with_separator});
    unsetenv("QUILLORY_BACKUP_PATH");
}

TEST_F(BackupFinderTest, AFolderNeedsInfoPlistAndAManifest) {
    const std::string kept = Make("kept", 17, 1700000000, "Kept");
    const std::string no_manifest = Make("no-manifest", 17, 1700000001, "No manifest");
    fs::remove(no_manifest + "/Manifest.db");
    const std::string no_info = Make("no-info", 17, 1700000002, "No info");
    fs::remove(no_info + "/Info.plist");
    const std::string broken_info = Make("broken-info", 9, 1700000003, "Broken info");
    service_test::WriteFile(broken_info + "/Info.plist", "<?xml version=\"1.0\"?><plist><dict><key>");
    const std::string no_status = Make("no-extra-plists", 10, 1700000004, "Bare");
    fs::remove(no_status + "/Manifest.plist");
    fs::remove(no_status + "/Status.plist");
    for (const std::string& folder : {no_manifest, no_info, broken_info, no_status}) Watch(folder);

    ServiceSession session(root(), temp_root());
    const auto entries = session.Entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_STREQ(entries[0]->name, "Bare");
    EXPECT_STREQ(entries[1]->name, "Kept");
    // Without Manifest.plist the backup still reads.
    EXPECT_GT(service_test::Size(session.Kind(entries[0], kKindCallHistory).get()), 0u);
    EXPECT_EQ(session.service()->UnlockBackup(entries[0], nullptr), kBackupNotEncrypted);
    // An Info.plist that does not parse: listed by its folder's name, last
    // for want of a date, and unreadable, whatever password is tried.
    EXPECT_STREQ(entries[2]->name, "broken-info");
    EXPECT_STREQ(entries[2]->backup_date, "");
    EXPECT_EQ(session.service()->UnlockBackup(entries[2], nullptr), kBackupUnreadable);
    EXPECT_EQ(session.service()->UnlockBackup(entries[2], "password"), kBackupUnreadable);
    EXPECT_EQ(service_test::Size(session.Kind(entries[2], kKindCallHistory).get()), 0u);
}

TEST_F(BackupFinderTest, AnEncryptedBackupIsListedAndItsKindsAreEmpty) {
    sample::SampleOptions options;
    options.encrypted = true;
    options.bulk_messages = 0;
    MakeBackup("locked", options);
    ServiceSession session(root(), temp_root());
    ASSERT_EQ(session.Entries().size(), 1u);
    for (int kind = 0; kind < kKindCount; ++kind)
        EXPECT_EQ(service_test::Size(session.Kind(kind).get()), 0u);
}

TEST_F(BackupFinderTest, NoBackupsGiveAnEmptyList) {
    ServiceSession session(root() + "/nothing-here", temp_root());
    EXPECT_EQ(session.service()->ListBackups(), nullptr);
}

}  // namespace

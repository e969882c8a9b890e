// Backups in no usual place: the folders the user opens join the list, and
// what the list tells about each backup (its details) comes from its
// property lists and its size on the disk.
#include "service_test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
using service_test::ServiceSession;
using service_test::Text;

// Gathers the serial of each entry in the order given, so one vector comparison checks both which
// backups are listed and their order.
std::vector<std::string> Serials(const std::vector<BackupEntry*>& entries) {
    std::vector<std::string> serials;
    for (const BackupEntry* entry : entries) serials.push_back(entry->serial);
    return serials;
}

// Sets bulk_messages to 0 so each sample backup stays small; the serial and backup_date set here
// are what the tests identify and order the backups by.
sample::SampleOptions Small(const std::string& serial, double date) {
    sample::SampleOptions options;
    options.bulk_messages = 0;
    options.serial = serial;
    options.backup_date = date;
    return options;
}

class OpenedFolderTest : public service_test::BackupFolderTest {};

TEST_F(OpenedFolderTest, AFolderOpenedAddsItsBackupsAfterTheListedOnes) {
    MakeBackup("usual/A", Small("LISTED", 1600000000));
    MakeBackup("copied/B", Small("SINGLE", 1700000000));
    // As `idevicebackup2 backup DIR` leaves them: DIR/<UDID>/.
    MakeBackup("idevice/00008030-0000000000000001", Small("OLDER", 1500000000));
    MakeBackup("idevice/00008030-0000000000000002", Small("NEWER", 1650000000));
    // Folders that hold no backup at any depth, used below to show that opening such a folder adds
    // nothing and returns nullptr.
    fs::create_directories(root() + "/nothing/sub");

    // The session scans only the usual folder, so the backups under copied and idevice stay
    // unlisted until they are opened.
    ServiceSession session(root() + "/usual");
    RecoveryService* service = session.service();
    ASSERT_EQ(Serials(session.Entries()), std::vector<std::string>{"LISTED"});

    // This folder is itself one backup, so its own entry is returned.
    BackupEntry* single = service->OpenBackupFolder((root() + "/copied/B").c_str());
    ASSERT_NE(single, nullptr);
    EXPECT_STREQ(single->serial, "SINGLE");
    // A folder of backups: the newest is answered, all of them are listed.
    BackupEntry* newest = service->OpenBackupFolder((root() + "/idevice").c_str());
    ASSERT_NE(newest, nullptr);
    EXPECT_STREQ(newest->serial, "NEWER");
    // Listed backups stay first, then each opened folder's backups in the order the folders were
    // opened, and within one folder the newest date comes first (1650000000 before 1500000000).
    // SINGLE's date of 1700000000 is the newest of all, yet it stays behind LISTED, so the whole
    // list is not sorted by date.
    EXPECT_EQ(Serials(session.Entries()),
              (std::vector<std::string>{"LISTED", "SINGLE", "NEWER", "OLDER"}));

    // Opened again, under another spelling, or already listed: no second row.
    EXPECT_EQ(service->OpenBackupFolder((root() + "/copied/./B/").c_str()), single);
    BackupEntry* listed = session.Entries().front();
    // Opening the scanned root itself returns its existing entry, the first one listed.
    EXPECT_EQ(service->OpenBackupFolder((root() + "/usual").c_str()), listed);
    EXPECT_EQ(session.Entries().size(), 4u);
    // Entries of opened folders are read like any other.
    plist_t calls = service->GetKindData(newest, kKindCallHistory);
    EXPECT_NE(calls, nullptr);
    plist_free(calls);

    // An empty tree, a path that does not exist, and the empty string (std::string().c_str() gives
    // "") each give nullptr.
    for (const std::string& none : {root() + "/nothing", root() + "/missing", std::string()}) {
        EXPECT_EQ(service->OpenBackupFolder(none.c_str()), nullptr) << none;
    }
    EXPECT_EQ(service->OpenBackupFolder(nullptr), nullptr);
    // None of the failed opens added a row.
    EXPECT_EQ(session.Entries().size(), 4u);
}

TEST_F(OpenedFolderTest, AFolderOpenedBeforeTheListStillFindsTheUsualBackupsFirst) {
    MakeBackup("usual/A", Small("LISTED", 1600000000));
    MakeBackup("copied/B", Small("SINGLE", 1700000000));
    ServiceSession session(root() + "/usual");
    // Entries() is asked for only after this open, yet LISTED still comes before SINGLE.
    ASSERT_NE(session.service()->OpenBackupFolder((root() + "/copied").c_str()), nullptr);
    EXPECT_EQ(Serials(session.Entries()), (std::vector<std::string>{"LISTED", "SINGLE"}));
}

// Adds up the sizes of the regular files under the folder, at every depth. This is the total that
// size_on_disk must equal.
std::uint64_t FilesSize(const std::string& folder) {
    std::uint64_t total = 0;
    for (const auto& item : fs::recursive_directory_iterator(folder))
        if (item.is_regular_file()) total += item.file_size();
    return total;
}

TEST_F(OpenedFolderTest, DetailsTellTheModelVersionPhoneSizeAndEncryption) {
    struct Case {
        int ios;
        const char* phone;
        bool encrypted;
        const char* model;
    };
    // The index of each case is the digit of its serial ("S" plus index) and the name of its
    // folder under backups.
    const Case cases[] = {
        {5, "", false, "iPhone4,1"},
        {12, "+44 20 7946 0018", true, "iPhone11,2"},
        {17, "+1 (555) 010-4477", false, "iPhone14,2"},
        {17, "", true, "iPhone14,2"},
    };
    int index = 0;
    for (const Case& c : cases) {
        // Each date is 1600000000 plus the index, so no two backups share a date.
        sample::SampleOptions options = Small("S" + std::to_string(index), 1600000000 + index);
        options.ios = c.ios;
        options.phone_number = c.phone;
        if (c.encrypted) {
            options.password = "pw";
            options.fast_kdf = true;
        }
        MakeBackup("backups/" + std::to_string(index++), options);
    }
    ServiceSession session(root() + "/backups");
    const std::vector<BackupEntry*> entries = session.Entries();
    ASSERT_EQ(entries.size(), std::size(cases));
    for (BackupEntry* entry : entries) {
        // Adding 1 to the pointer skips the leading 'S': "S2" gives "2" and case 2. This matches
        // each entry to its case whatever order the list has.
        const size_t which = static_cast<size_t>(std::stoi(entry->serial + 1));
        const Case& c = cases[which];
        SCOPED_TRACE(entry->serial);
        service::PlistPtr details(session.service()->GetBackupDetails(entry));
        ASSERT_TRUE(details);
        EXPECT_EQ(Text(details.get(), "model"), c.model);
        // The version is expected as the case's number followed by ".1"; for example, 12 gives
        // "12.1".
        EXPECT_EQ(Text(details.get(), "ios_version"), std::to_string(c.ios) + ".1");
        EXPECT_EQ(Text(details.get(), "phone_number"), c.phone);
        EXPECT_EQ(service::DictBool(details.get(), "encrypted"), c.encrypted);
        // A missing size reads as 0, which cannot equal the size of a non-empty backup folder.
        const std::uint64_t size = service::DictUint(details.get(), "size_on_disk").value_or(0);
        EXPECT_EQ(size, FilesSize(root() + "/backups/" + std::to_string(which)));
    }
    // An entry the service never listed, like a null pointer, gets nullptr instead of details.
    BackupEntry stranger{"x", "y", "z", nullptr, nullptr};
    EXPECT_EQ(session.service()->GetBackupDetails(&stranger), nullptr);
    EXPECT_EQ(session.service()->GetBackupDetails(nullptr), nullptr);
}

// Info.plist without the device's facts (an old or hand-made backup): the
// lockdown record of Manifest.plist names them; a damaged Info.plist gives
// empty texts, and a text of a page is cut to one line.
TEST_F(OpenedFolderTest, DetailsFallBackToTheManifestAndStayShort) {
    const std::string plain = MakeBackup("backups/plain", Small("PLAIN", 1600000000));
    const std::string damaged = MakeBackup("backups/damaged", Small("DAMAGED", 1500000000));
    {
        // Rewrites the plain backup's Info.plist without its model and version keys, and with a
        // 5000-character phone number, so the details must fall back and be cut short.
        service::PlistPtr info = service::ReadPlistFile(plain + "/Info.plist");
        ASSERT_TRUE(info);
        plist_dict_remove_item(info.get(), "Product Type");
        plist_dict_remove_item(info.get(), "Product Version");
        plist_dict_set_item(info.get(), "Phone Number", plist_new_string(std::string(5000, '7').c_str()));
        char* xml = nullptr;
        uint32_t length = 0;
        // plist_to_xml allocates the text, and std::free releases it once it has been written.
        plist_to_xml(info.get(), &xml, &length);
        std::FILE* out = std::fopen((plain + "/Info.plist").c_str(), "wb");
        ASSERT_TRUE(out);
        std::fwrite(xml, 1, length, out);
        std::fclose(out);
        std::free(xml);
    }
    {
        std::FILE* out = std::fopen((damaged + "/Info.plist").c_str(), "wb");
        ASSERT_TRUE(out);
        // Cut off in the middle of a key, so the file cannot be parsed as a plist.
        std::fputs("<?xml version=\"1.0\"?><plist><dict><key>Device", out);
        std::fclose(out);
    }
    Watch(plain);
    Watch(damaged);
    ServiceSession session(root() + "/backups");
    const std::vector<BackupEntry*> entries = session.Entries();
    ASSERT_EQ(entries.size(), 2u);
    // PLAIN (1600000000) is newer than DAMAGED (1500000000), so it is listed first.
    service::PlistPtr fallback(session.service()->GetBackupDetails(entries[0]));
    ASSERT_TRUE(fallback);
    EXPECT_EQ(Text(fallback.get(), "model"), "iPhone14,2");
    EXPECT_EQ(Text(fallback.get(), "ios_version"), "17.1");
    // The 5000 sevens are cut to 64.
    EXPECT_EQ(Text(fallback.get(), "phone_number"), std::string(64, '7'));
    service::PlistPtr unreadable(session.service()->GetBackupDetails(entries[1]));
    ASSERT_TRUE(unreadable);
    EXPECT_EQ(Text(unreadable.get(), "model"), "");
    // Even with an unreadable Info.plist, the size is still measured from the files on disk.
    EXPECT_GT(service::DictUint(unreadable.get(), "size_on_disk").value_or(0), 0u);
}

}  // namespace

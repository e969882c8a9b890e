// Shared pieces of the service tests: snapshots that
// prove a backup folder was left exactly as it was, a service session bound
// to a search list, and short property-list lookups.
#ifndef QUILLORY_TESTS_SERVICE_TEST_SUPPORT_H
#define QUILLORY_TESTS_SERVICE_TEST_SUPPORT_H

#include "../support/temp_dir.h"
#include "domain/kind_code.h"
#include "domain/recovery_service.h"
#include "file_damage.h"
#include "sample_backup.h"
#include "service/plist_value.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace service_test {

// Every file and folder under a root: relative path -> size and SHA-256
// (folders: "dir", links: their target, never followed). Two equal
// snapshots mean nothing was added, removed or changed.
using TreeSnapshot = std::map<std::string, std::string>;
TreeSnapshot SnapshotTree(const std::string& root);

// A service created with QUILLORY_BACKUP_PATH set to `search_path` and
// TMPDIR pointing at `temp_root` (when given), freed at the end of the scope.
class ServiceSession {
public:
    explicit ServiceSession(const std::string& search_path, const std::string& temp_root = std::string());
    ~ServiceSession();
    ServiceSession(const ServiceSession&) = delete;
    ServiceSession& operator=(const ServiceSession&) = delete;

    RecoveryService* service() const { return service_; }
    std::vector<BackupEntry*> Entries() const;
    // GetKindData of the first backup; fails the test when it is null.
    service::PlistPtr Kind(int kind) const;
    service::PlistPtr Kind(BackupEntry* entry, int kind) const;

private:
    RecoveryService* service_;
    std::string saved_tmpdir_;
    bool had_tmpdir_ = false;
};

// Test fixture that writes backups into a temporary folder and checks, after
// each test, that every one of them is byte-for-byte as written.
class BackupFolderTest : public ::testing::Test {
protected:
    // Writes a sample backup into root()/name and remembers its snapshot.
    std::string MakeBackup(const std::string& name, const sample::SampleOptions& options,
                           sample::SampleSummary* summary = nullptr);
    // Remembers the snapshot of a backup folder that the test made by hand.
    void Watch(const std::string& folder);
    std::string root() const { return root_.path().string(); }
    std::string temp_root() const { return temp_.path().string(); }
    void TearDown() override;

private:
    TempDir root_;
    TempDir temp_;  // TMPDIR of the service, to see that its copies go
    std::map<std::string, TreeSnapshot> watched_;
};

// Backup folders written around real database files, at their places.
class WrappedFixtureTest : public BackupFolderTest {
protected:
    struct Placed {
        const char* fixture;  // relative to the real fixtures' folder
        const char* domain;
        const char* path;
    };
    // root()/name, with a Manifest.db or (`mbdb`) a Manifest.mbdb.
    std::string Wrap(const std::string& name, bool mbdb, const std::string& version, std::initializer_list<Placed> files);
};

// A sample backup of the iOS version the test runs with (its parameter),
// 300 bulk messages, seed 42, and a service session reading it. The backup
// is written once per version for the tests of a suite; each test still
// checks that it leaves it unchanged.
class GeneratedBackupFixture : public BackupFolderTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override;
    void TearDown() override;
    static void TearDownTestSuite();
    int ios() const { return GetParam(); }
    const std::string& backup_folder() const { return folder_; }

    sample::SampleSummary summary_;
    std::unique_ptr<ServiceSession> session_;

private:
    std::string folder_;
    struct Written {
        std::string folder;
        sample::SampleSummary summary;
    };
    static std::map<int, Written>& Backups();
    static std::unique_ptr<TempDir>& BackupsDir();
};

// Lookups in records; a missing or mistyped item fails the test.
std::string Text(plist_t dict, const char* key);
std::uint64_t Number(plist_t dict, const char* key);
plist_t Item(plist_t array, uint32_t index);
uint32_t Size(plist_t array);
// The keys of a dictionary, in order.
std::vector<std::string> Keys(plist_t dict);
// The deleted mark of a record: the text under the `deleted` key, empty for
// a live record.
std::string DeletedMark(plist_t dict);
// The keys of a record without its deleted mark, in order.
std::vector<std::string> RecordKeys(plist_t dict);
// The records of an array that carry no deleted mark, in order.
std::vector<plist_t> LiveItems(plist_t array);
// The first record of an array whose text under `key` equals `value`, or null.
plist_t Find(plist_t records, const char* key, const std::string& value);
// The text under `key` of every record of an array, in order.
std::vector<std::string> Texts(plist_t records, const char* key);

// The count of a kind (0 to 9) that a reader lists of a sample backup.
std::int64_t SummaryCount(const sample::SampleSummary& summary, int kind);

// Runs the staged quillory-cli with the arguments (shell syntax, so "< file"
// redirects its input), its output and errors into the two files; the exit
// status, or -1 when it did not exit. With a time limit, a run that takes
// longer is stopped and gives 124.
int RunCli(const std::string& arguments, const std::string& out, const std::string& err, int time_limit_seconds = 0);

std::string FixturePath(const std::string& relative);
// Reading, writing and damaging the files of a backup, as the corrupt-backup
// corpus does.
using corrupt::ReadFile;
using corrupt::Stored;
using corrupt::Truncate;
using corrupt::WriteFile;

}  // namespace service_test

#endif

// Shared pieces of the service tests: temporary folders, snapshots that
// prove a backup folder was left exactly as it was, a service session bound
// to a search list, and short property-list lookups.
#ifndef QUILLORY_TESTS_SERVICE_TEST_SUPPORT_H
#define QUILLORY_TESTS_SERVICE_TEST_SUPPORT_H

#include "domain/recovery_service.h"
#include "sample_backup.h"
#include "service/plist_value.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace service_test {

// A new folder under the system's temporary folder, removed with its
// contents at the end of the scope.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Every file and folder under a root: relative path -> size and SHA-256
// (folders: "dir"). Two equal snapshots mean nothing was added, removed or
// changed.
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
    const std::string& root() const { return root_.path(); }
    const std::string& temp_root() const { return temp_.path(); }
    void TearDown() override;

private:
    TempDir root_;
    TempDir temp_;  // TMPDIR of the service, to see that its copies go
    std::map<std::string, TreeSnapshot> watched_;
};

// Lookups in records; a missing or mistyped item fails the test.
std::string Text(plist_t dict, const char* key);
std::uint64_t Number(plist_t dict, const char* key);
plist_t Item(plist_t array, uint32_t index);
uint32_t Size(plist_t array);
// The keys of a dictionary, in order.
std::vector<std::string> Keys(plist_t dict);

// Runs the staged quillory-cli with the arguments (shell syntax, so "< file"
// redirects its input), its output and errors into the two files; the exit
// status, or -1 when it did not exit.
int RunCli(const std::string& arguments, const std::string& out, const std::string& err);

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
std::string FixturePath(const std::string& relative);

}  // namespace service_test

#endif

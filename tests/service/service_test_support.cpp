/*
 * Helpers for the service tests: they run the staged CLI as a subprocess, hash folder trees into
 * snapshots, and point the service at a folder and a temporary directory through environment
 * variables. BackupFolderTest snapshots each watched folder and checks at TearDown that it is
 * unchanged and that temp_root() is empty. That check only holds after the service is freed, which
 * is why GeneratedBackupFixture resets its session first. GeneratedBackupFixture writes one backup
 * per iOS parameter into a suite-wide static map and clears it in TearDownTestSuite. The plist
 * accessors record a gtest failure and return an empty value instead of crashing on a missing key
 * or index.
 */
#include "service_test_support.h"

#include "backup_writer.h"
#include "service/deleted_mark.h"

#include <openssl/evp.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iterator>

namespace fs = std::filesystem;

namespace service_test {

// With a limit of 5, RunCli("dump F notes", "o", "e", 5) runs "timeout 5 <stage>/bin/quillory-cli
// dump F notes > o 2> e" through the shell. The exit code is returned, or -1 when the shell did
// not exit normally.
int RunCli(const std::string& arguments, const std::string& out, const std::string& err, int time_limit_seconds) {
    const std::string limit = time_limit_seconds > 0 ? "timeout " + std::to_string(time_limit_seconds) + " " : "";
    const std::string command = limit + std::string(QUILLORY_STAGE_DIR) + "/bin/quillory-cli " + arguments +
                                " > " + out + " 2> " + err;
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The counts must be listed in kind-code order. The static_assert checks only that there is one
// per code, not their order, and kind must lie in [0, kKindCount).
std::int64_t SummaryCount(const sample::SampleSummary& summary, int kind) {
    const std::int64_t counts[] = {summary.calls,       summary.contacts,  summary.conversations, summary.notes,
                                   summary.safari,      summary.events,    summary.reminders,     summary.voice_memos,
                                   summary.camera_roll, summary.photos};
    static_assert(std::size(counts) == kKindCount, "one count per kind code");
    return counts[kind];
}

std::string FixturePath(const std::string& relative) { return std::string(QUILLORY_FIXTURES_DIR) + "/" + relative; }

namespace {

// One-shot SHA-256 through EVP_Digest, written as lowercase hex, high nibble first: a byte 0xAB
// becomes "ab".
std::string Sha256(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 15];
    }
    return hex;
}

}  // namespace

// The snapshot maps each relative path to a description of its entry, so comparing two snapshots
// catches added, removed or rewritten entries. Permissions and times are not recorded.
TreeSnapshot SnapshotTree(const std::string& root) {
    TreeSnapshot snapshot;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        // Lexically: resolving the path would follow the links it may hold.
        const std::string relative = entry.path().lexically_relative(root).generic_string();
        // The link test comes first because is_directory and is_regular_file follow links and
        // would describe the target instead.
        if (entry.is_symlink()) {
            snapshot[relative] = "link to " + fs::read_symlink(entry.path()).generic_string();
        } else if (entry.is_directory()) {
            snapshot[relative] = "dir";
        } else if (!entry.is_regular_file()) {
            snapshot[relative] = "special";  // a FIFO of the bad-input tests: never opened
        } else {
            const std::string bytes = ReadFile(entry.path().string());
            // A regular file is described by its size and hash, so two files with equal bytes get
            // equal entries.
            snapshot[relative] = std::to_string(bytes.size()) + " " + Sha256(bytes);
        }
    }
    return snapshot;
}

// The environment is set before the service is created, and TMPDIR is saved so it can be put back.
// An empty temp_root leaves TMPDIR untouched, and in that case the destructor does not restore it
// either.
ServiceSession::ServiceSession(const std::string& search_path, const std::string& temp_root) {
    setenv("QUILLORY_BACKUP_PATH", search_path.c_str(), 1);
    if (!temp_root.empty()) {
        const char* old = std::getenv("TMPDIR");
        had_tmpdir_ = old != nullptr;
        if (old) saved_tmpdir_ = old;
        setenv("TMPDIR", temp_root.c_str(), 1);
    }
    service_ = CreateDataRecoveryService();
}

// The service is freed before the variables are restored, so its cleanup still runs with the
// session's TMPDIR.
ServiceSession::~ServiceSession() {
    FreezArizirOrazidService(service_);
    unsetenv("QUILLORY_BACKUP_PATH");
    if (had_tmpdir_) {
        setenv("TMPDIR", saved_tmpdir_.c_str(), 1);
    } else {
        unsetenv("TMPDIR");
    }
}

// ListBackups returns a linked list chained through next; the pointers stay owned by the service.
std::vector<BackupEntry*> ServiceSession::Entries() const {
    std::vector<BackupEntry*> entries;
    for (BackupEntry* entry = service_->ListBackups(); entry; entry = entry->next) entries.push_back(entry);
    return entries;
}

// A null result records a failure but is still returned, so callers of this overload must check
// for null.
service::PlistPtr ServiceSession::Kind(BackupEntry* entry, int kind) const {
    service::PlistPtr records(service_->GetKindData(entry, kind));
    EXPECT_TRUE(records) << "kind " << kind;
    if (records) {
        EXPECT_EQ(plist_get_node_type(records.get()), PLIST_ARRAY);
    }
    return records;
}

// Uses the first backup found. A missing backup or a null result becomes an empty array, so Size
// and Item never see null here.
service::PlistPtr ServiceSession::Kind(int kind) const {
    const std::vector<BackupEntry*> entries = Entries();
    EXPECT_FALSE(entries.empty());
    if (entries.empty()) return service::PlistPtr(plist_new_array());
    service::PlistPtr records = Kind(entries.front(), kind);
    return records ? std::move(records) : service::PlistPtr(plist_new_array());
}

// The folder is watched right after it is written, so TearDown fails if the service changes it.
std::string BackupFolderTest::MakeBackup(const std::string& name, const sample::SampleOptions& options,
                                         sample::SampleSummary* summary) {
    const std::string folder = root() + "/" + name;
    std::string error;
    EXPECT_TRUE(sample::WriteSampleBackup(folder, options, summary, &error)) << error;
    Watch(folder);
    return folder;
}

// Watching the same folder again replaces its earlier snapshot.
void BackupFolderTest::Watch(const std::string& folder) { watched_[folder] = SnapshotTree(folder); }

// Each watched folder is compared with the snapshot taken when it was watched.
void BackupFolderTest::TearDown() {
    for (const auto& watched : watched_) {
        EXPECT_EQ(SnapshotTree(watched.first), watched.second)
            << "the backup folder " << watched.first << " was changed";
    }
    // Every private copy is gone once the service is freed.
    EXPECT_TRUE(fs::is_empty(temp_root())) << "the service left files in its temporary folder";
}

// AddFileCopy places each fixture's bytes at its domain and path, and Finish writes the manifest
// with the given version and name. Watch comes after Finish so the snapshot covers the whole
// written folder.
std::string WrappedFixtureTest::Wrap(const std::string& name, bool mbdb, const std::string& version,
                                     std::initializer_list<Placed> files) {
    const std::string folder = root() + "/" + name;
    sample::BackupWriter writer(folder, mbdb ? sample::ManifestLayout::kManifestMbdb : sample::ManifestLayout::kManifestDb);
    for (const Placed& file : files) writer.AddFileCopy(file.domain, file.path, FixturePath(file.fixture));
    sample::DeviceFacts device;
    device.product_version = version;
    device.device_name = name;
    writer.Finish(device);
    Watch(folder);
    return folder;
}

// Function-local statics keep the written backups for every test of the suite in this process.
std::map<int, GeneratedBackupFixture::Written>& GeneratedBackupFixture::Backups() {
    static std::map<int, Written> backups;
    return backups;
}

std::unique_ptr<TempDir>& GeneratedBackupFixture::BackupsDir() {
    static std::unique_ptr<TempDir> dir;
    return dir;
}

// The first test of each parameter writes its backup with seed 42 and 300 bulk messages, and later
// tests reuse the folder and summary. If the write fails, the ASSERT returns before session_ is
// created.
void GeneratedBackupFixture::SetUp() {
    auto found = Backups().find(GetParam());
    if (found == Backups().end()) {
        if (!BackupsDir()) BackupsDir() = std::make_unique<TempDir>();
        sample::SampleOptions options;
        options.ios = GetParam();
        options.bulk_messages = 300;
        options.seed = 42;
        Written written;
        written.folder = *BackupsDir() / ("ios" + std::to_string(GetParam()));
        std::string error;
        ASSERT_TRUE(sample::WriteSampleBackup(written.folder, options, &written.summary, &error)) << error;
        found = Backups().emplace(GetParam(), written).first;
    }
    summary_ = found->second.summary;
    folder_ = found->second.folder;
    Watch(folder_);
    session_ = std::make_unique<ServiceSession>(folder_, temp_root());
}

// The session is reset first so the service removes its private copies before the inherited check
// that temp_root() is empty.
void GeneratedBackupFixture::TearDown() {
    session_.reset();
    BackupFolderTest::TearDown();
}

// Clearing the map before dropping the directory leaves no entries pointing at deleted folders.
void GeneratedBackupFixture::TearDownTestSuite() {
    Backups().clear();
    BackupsDir().reset();
}

// A missing or non-string key records a failure and returns "", so an expected "" also proves the
// key is present as an empty string. plist_get_string_val allocates the copy freed below.
std::string Text(plist_t dict, const char* key) {
    plist_t item = dict ? plist_dict_get_item(dict, key) : nullptr;
    EXPECT_TRUE(item && plist_get_node_type(item) == PLIST_STRING) << "no text \"" << key << "\"";
    if (!item || plist_get_node_type(item) != PLIST_STRING) return std::string();
    char* value = nullptr;
    plist_get_string_val(item, &value);
    std::string text = value ? value : "";
    std::free(value);
    return text;
}

// Only unsigned integer nodes are read; anything else records a failure and gives 0.
std::uint64_t Number(plist_t dict, const char* key) {
    plist_t item = dict ? plist_dict_get_item(dict, key) : nullptr;
    EXPECT_TRUE(item && plist_get_node_type(item) == PLIST_UINT) << "no number \"" << key << "\"";
    std::uint64_t value = 0;
    if (item && plist_get_node_type(item) == PLIST_UINT) plist_get_uint_val(item, &value);
    return value;
}

// An index at or past the end records a failure and gives nullptr instead of reading out of range.
plist_t Item(plist_t array, uint32_t index) {
    EXPECT_LT(index, Size(array));
    return index < Size(array) ? plist_array_get_item(array, index) : nullptr;
}

// Null or non-array input counts as empty, which lets the loops here run zero times on it.
uint32_t Size(plist_t array) {
    return array && plist_get_node_type(array) == PLIST_ARRAY ? plist_array_get_size(array) : 0;
}

// Returns the first record whose key holds exactly value. Records without the key, or with a
// non-string under it, are skipped, and nullptr means no match.
plist_t Find(plist_t records, const char* key, const std::string& value) {
    for (uint32_t i = 0; i < Size(records); ++i) {
        plist_t record = plist_array_get_item(records, i);
        plist_t item = plist_dict_get_item(record, key);
        if (!item || plist_get_node_type(item) != PLIST_STRING) continue;
        if (plist_string_val_compare(item, value.c_str()) == 0) return record;
    }
    return nullptr;
}

// "" means unmarked. A mark that is not a string gives "?", so callers still treat it as marked
// while the EXPECT records the failure.
std::string DeletedMark(plist_t dict) {
    plist_t mark = plist_dict_get_item(dict, service::kDeletedKey);
    if (!mark) return std::string();
    EXPECT_EQ(plist_get_node_type(mark), PLIST_STRING);
    if (plist_get_node_type(mark) != PLIST_STRING) return "?";
    const char* text = plist_get_string_ptr(mark, nullptr);
    return text ? text : "";
}

// Keys without the deleted mark, so a marked record can be compared with a live one's key list.
std::vector<std::string> RecordKeys(plist_t dict) {
    std::vector<std::string> keys = Keys(dict);
    keys.erase(std::remove(keys.begin(), keys.end(), service::kDeletedKey), keys.end());
    return keys;
}

// A record counts as live when it carries no mark at all.
std::vector<plist_t> LiveItems(plist_t array) {
    std::vector<plist_t> live;
    for (uint32_t i = 0; i < Size(array); ++i) {
        if (DeletedMark(Item(array, i)).empty()) live.push_back(Item(array, i));
    }
    return live;
}

// Each record must hold the key as text, or Text records a failure and contributes "".
std::vector<std::string> Texts(plist_t records, const char* key) {
    std::vector<std::string> texts;
    for (uint32_t i = 0; i < Size(records); ++i) texts.push_back(Text(Item(records, i), key));
    return texts;
}

// Keys in the dictionary's own iteration order, with an empty list for null or non-dictionary
// input. The walk ends when the iterator yields no value, and each key copy and the iterator are
// freed with std::free.
std::vector<std::string> Keys(plist_t dict) {
    std::vector<std::string> keys;
    if (!dict || plist_get_node_type(dict) != PLIST_DICT) return keys;
    plist_dict_iter it = nullptr;
    plist_dict_new_iter(dict, &it);
    for (;;) {
        char* key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(dict, it, &key, &value);
        if (!value) {
            std::free(key);
            break;
        }
        keys.push_back(key ? key : "");
        std::free(key);
    }
    std::free(it);
    return keys;
}

}  // namespace service_test

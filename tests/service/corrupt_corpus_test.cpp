// quillory-cli over backups broken in every way the corrupt-backup corpus
// knows: each call ends by itself with JSON or with a message (no crash, no
// hang), nothing in any backup folder changes, the service's private copies
// go, and the kinds the damage did not touch still read in full.
#include "corrupt_backups.h"
#include "service/manifest.h"
#include "service_test_support.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <vector>

namespace {

namespace fs = std::filesystem;
using service_test::ReadFile;
using service_test::RunCli;
using service_test::SnapshotTree;
using service_test::SummaryCount;
using service_test::TreeSnapshot;

constexpr std::uint64_t kSeed = 7;
constexpr int kTimeLimitSeconds = 60;

enum class Reading {
    kNotListed,  // no Info.plist: not a backup to list or open
    kRefused,    // listed, but it cannot be opened: dump fails with a message
    kOpens,      // every kind dumps; the damaged ones may come back short or empty
};

struct Row {
    const char* variant;
    Reading reading;
    std::set<int> damaged;  // kOpens: the kinds that may come back short; all others read in full
};

const std::set<int> kEveryKind = {kKindCallHistory, kKindContacts, kKindMessages,  kKindNotes,
                                  kKindSafari,      kKindCalendar, kKindReminders, kKindVoiceMemos,
                                  kKindCameraRoll,  kKindPhotos};

const Row kRows[] = {
    // Without its Info.plist a folder is no backup; with one that cannot be
    // read, it is listed and refused, the rest not looked at.
    {"info-plist-garbage", Reading::kRefused, {}},
    {"info-plist-cut-binary", Reading::kRefused, {}},
    {"info-plist-cut-xml", Reading::kRefused, {}},
    {"info-plist-empty", Reading::kRefused, {}},
    {"info-plist-missing", Reading::kNotListed, {}},
    // Nesting that would exhaust a recursive parser's stack, and shared
    // objects that a parser would copy into millions of nodes, are refused.
    {"info-plist-nested-deep", Reading::kRefused, {}},
    {"info-plist-shared-square", Reading::kRefused, {}},
    // A NUL inside a name ends it, and the backup reads.
    {"info-plist-nul-in-name", Reading::kOpens, {}},
    // Only an encrypted backup needs its Manifest.plist.
    {"manifest-plist-garbage", Reading::kOpens, {}},
    {"manifest-plist-nested-deep", Reading::kOpens, {}},
    {"manifest-plist-shared-square", Reading::kOpens, {}},
    // A plain backup's files are found by their names; the archived
    // metadata beside them is not needed to read them.
    {"manifest-db-file-blobs-garbage", Reading::kOpens, {}},
    {"manifest-db-file-blobs-shared-square", Reading::kOpens, {}},
    // Without a manifest no stored file can be found: listed, every kind may
    // be empty. Mode 000 is no obstacle to root, which the tests may run as.
    {"manifest-db-cut-half", Reading::kOpens, kEveryKind},
    {"manifest-db-one-page", Reading::kOpens, kEveryKind},
    {"manifest-db-garbage", Reading::kOpens, kEveryKind},
    {"manifest-db-empty", Reading::kOpens, kEveryKind},
    {"manifest-db-without-files", Reading::kOpens, kEveryKind},
    {"manifest-db-files-of-another-design", Reading::kOpens, kEveryKind},
    {"manifest-db-null-columns", Reading::kOpens, kEveryKind},
    {"manifest-db-unreadable", Reading::kOpens, kEveryKind},
    {"mbdb-cut-mid-record", Reading::kOpens, kEveryKind},
    {"mbdb-garbage-header", Reading::kOpens, kEveryKind},
    // One stored database damaged, missing, or of another iOS generation:
    // only its own kind is affected.
    {"sms-db-missing", Reading::kOpens, {kKindMessages}},
    {"sms-db-unlisted", Reading::kOpens, {kKindMessages}},
    {"sms-db-one-page", Reading::kOpens, {kKindMessages}},
    {"sms-db-garbage", Reading::kOpens, {kKindMessages}},
    // The freelist loops: the carver must not follow it forever.
    {"sms-db-freelist-loop", Reading::kOpens, {kKindMessages}},
    {"sms-db-from-ios5", Reading::kOpens, {kKindMessages}},
    {"sms-db-from-ios17-in-ios9", Reading::kOpens, {kKindMessages}},
    {"sms-db-unreadable", Reading::kOpens, {kKindMessages}},
    {"sms-db-link-loop", Reading::kOpens, {kKindMessages}},
    // A photo whose stored file leads out of the backup is never read.
    {"camera-roll-photo-links-out", Reading::kOpens, {kKindCameraRoll}},
    {"encrypted-camera-roll-photo-links-out", Reading::kOpens, {kKindCameraRoll}},
    {"address-book-one-page", Reading::kOpens, {kKindContacts}},
    {"address-book-from-ios5", Reading::kOpens, {kKindContacts}},
    {"call-history-garbage", Reading::kOpens, {kKindCallHistory}},
    {"call-history-from-ios5", Reading::kOpens, {kKindCallHistory}},
    {"note-store-missing", Reading::kOpens, {kKindNotes}},
    {"note-store-from-ios9", Reading::kOpens, {kKindNotes}},
    {"calendar-one-page", Reading::kOpens, {kKindCalendar}},
    // A note whose body cannot be unpacked is still listed.
    {"note-body-not-gzip", Reading::kOpens, {}},
    {"note-body-cut-gzip", Reading::kOpens, {}},
    // Bodies that inflate to tens of megabytes each are cut, and still listed.
    {"note-bodies-inflating", Reading::kOpens, {}},
    // Links that loop are never followed into the backup's files.
    {"folder-link-to-parent", Reading::kOpens, {}},
    {"link-to-itself", Reading::kOpens, {}},
    // An encrypted file cut inside a cipher block: a Manifest.db that does
    // not decrypt leaves nothing to read, a database only its own kind.
    {"encrypted-manifest-db-cut", Reading::kRefused, {}},
    {"encrypted-sms-db-cut", Reading::kOpens, {kKindMessages}},
    // The password is right, the keybag is not.
    {"keybag-cut", Reading::kRefused, {}},
    {"keybag-iterations-zero", Reading::kRefused, {}},
    {"keybag-manifest-class-key-flipped", Reading::kRefused, {}},
    {"keybag-unused-class-key-flipped", Reading::kOpens, {}},
    {"keybag-file-class-key-flipped", Reading::kOpens, kEveryKind},
};

// Writes the corpus (or the variants named) into `folder`, by name.
std::map<std::string, corrupt::WrittenVariant> WriteCorpus(const std::string& folder,
                                                           const std::vector<std::string>& only = {}) {
    corrupt::CorpusOptions options;
    options.seed = kSeed;
    options.only = only;
    std::vector<corrupt::WrittenVariant> written;
    std::string error;
    EXPECT_TRUE(corrupt::WriteCorruptBackups(folder, options, &written, &error)) << error;
    std::map<std::string, corrupt::WrittenVariant> variants;
    for (const corrupt::WrittenVariant& variant : written) variants[variant.name] = variant;
    return variants;
}

class CorruptCorpusTest : public ::testing::Test {
protected:
    void TearDown() override {
        unsetenv("QUILLORY_BACKUP_PATH");
        unsetenv("TMPDIR");
    }
};

// A run of the program ended by itself with one of its own statuses: 0 with
// JSON, 1 with a message, or 3 with JSON and a message (a kind whose
// database could not be read).
void ExpectEndedByItself(int status, const std::string& errors, const std::string& what) {
    EXPECT_NE(status, 124) << what << " hung: stopped after " << kTimeLimitSeconds << " s";
    EXPECT_TRUE(status == 0 || status == 1 || status == 3) << what << " ended with status " << status << ":\n"
                                                           << errors;
    EXPECT_EQ(errors.find("Sanitizer"), std::string::npos) << what << ":\n" << errors;
    EXPECT_EQ(errors.find("runtime error"), std::string::npos) << what << ":\n" << errors;
    if (status == 1 || status == 3) {
        EXPECT_EQ(errors.rfind("quillory-cli: ", 0), 0u) << what << ":\n" << errors;
    }
}

// The records of a JSON array; -1 when the output is no array.
int RecordCount(const std::string& json) {
    rapidjson::Document document;
    document.Parse(json.c_str());
    return !document.HasParseError() && document.IsArray() ? static_cast<int>(document.Size()) : -1;
}

// The records of a dump that carving did not rebuild: those the builder kept.
int UncarvedRecordCount(const std::string& json) {
    rapidjson::Document document;
    document.Parse(json.c_str());
    if (document.HasParseError() || !document.IsArray()) return -1;
    int count = 0;
    for (const auto& record : document.GetArray()) {
        const bool carved = record.IsObject() && record.HasMember("deleted") && record["deleted"].IsString() &&
                            std::string(record["deleted"].GetString()) == "carved";
        if (!carved) ++count;
    }
    return count;
}

TEST_F(CorruptCorpusTest, EveryVariantHasARow) {
    std::set<std::string> rows;
    for (const Row& row : kRows) rows.insert(row.variant);
    const std::vector<std::string> names = corrupt::VariantNames();
    EXPECT_EQ(rows, std::set<std::string>(names.begin(), names.end()));
}

TEST_F(CorruptCorpusTest, TheSameSeedWritesTheSameBytes) {
    const TempDir whole, again, alone;
    WriteCorpus(whole.path());
    WriteCorpus(again.path());
    EXPECT_EQ(SnapshotTree(again.path()), SnapshotTree(whole.path()));
    // Also when written without the others.
    const std::string name = "note-body-not-gzip";
    EXPECT_EQ(SnapshotTree(WriteCorpus(alone.path(), {name}).at(name).folder), SnapshotTree(whole / name));
}

TEST_F(CorruptCorpusTest, ListsTheWholeCorpus) {
    const TempDir corpus, temp;
    WriteCorpus(corpus.path());
    setenv("TMPDIR", temp.path().c_str(), 1);
    setenv("QUILLORY_BACKUP_PATH", corpus.path().c_str(), 1);
    const std::string out = temp / "out.json", err = temp / "err.txt";
    const int status = RunCli("list", out, err, kTimeLimitSeconds);
    ExpectEndedByItself(status, ReadFile(err), "list");
    int listed = 0;
    for (const Row& row : kRows) listed += row.reading == Reading::kNotListed ? 0 : 1;
    EXPECT_EQ(RecordCount(ReadFile(out)), listed);
    fs::remove(out);
    fs::remove(err);
    EXPECT_TRUE(fs::is_empty(temp.path())) << "the service left files in its temporary folder";
}

class CorruptVariantTest : public CorruptCorpusTest, public ::testing::WithParamInterface<Row> {};

TEST_P(CorruptVariantTest, ListAndDumpEndWellAndWriteNothing) {
    const Row& row = GetParam();
    const TempDir corpus;
    const auto written = WriteCorpus(corpus.path(), {row.variant});
    const auto found = written.find(row.variant);
    ASSERT_NE(found, written.end()) << "the corpus has no " << row.variant;
    const corrupt::WrittenVariant& variant = found->second;
    const TreeSnapshot before = SnapshotTree(corpus.path());
    const TempDir temp;  // the service's TMPDIR, and where the output goes
    const std::string out = temp / "out.json", err = temp / "err.txt";
    setenv("TMPDIR", temp.path().c_str(), 1);
    setenv("QUILLORY_BACKUP_PATH", variant.folder.c_str(), 1);

    int status = RunCli("list", out, err, kTimeLimitSeconds);
    ExpectEndedByItself(status, ReadFile(err), "list");
    EXPECT_EQ(RecordCount(ReadFile(out)), row.reading == Reading::kNotListed ? 0 : 1);

    const std::string password =
        variant.password_file.empty() ? std::string() : "--password-file " + variant.password_file + " ";
    for (int kind = 0; kind < kKindCount; ++kind) {
        const std::string what = "dump of kind " + std::to_string(kind);
        status = RunCli(password + "dump " + variant.folder + " " + std::to_string(kind), out, err,
                        kTimeLimitSeconds);
        ExpectEndedByItself(status, ReadFile(err), what);
        if (row.reading != Reading::kOpens) {
            EXPECT_EQ(status, 1) << what;
            continue;
        }
        // 3: the kind's database could not be read, which the kind status
        // tests check case by case; the JSON is written all the same.
        EXPECT_TRUE(status == 0 || status == 3) << what << ":\n" << ReadFile(err);
        // Carving runs in the dump too: a damaged database must not stop it.
        const int count = UncarvedRecordCount(ReadFile(out));
        EXPECT_GE(count, 0) << what << " gave no JSON array";
        if (row.damaged.count(kind) == 0) {
            EXPECT_EQ(count, SummaryCount(variant.summary, kind)) << what;
        }
    }

    EXPECT_EQ(SnapshotTree(corpus.path()), before) << "the backup folder " << variant.folder << " was changed";
    fs::remove(out);
    fs::remove(err);
    EXPECT_TRUE(fs::is_empty(temp.path())) << "the service left files in its temporary folder";
}

// quillory-cli carve over the message database of the variants that damage
// it: each call ends by itself, with a JSON array or a message, and nothing
// in the corpus changes.
TEST_F(CorruptCorpusTest, CarveEndsWellOnEveryDamagedDatabase) {
    const std::vector<std::string> damaged = {"sms-db-one-page", "sms-db-freelist-loop", "sms-db-link-loop"};
    const std::string sms = service::FileIdOf("HomeDomain", "Library/SMS/sms.db");
    const TempDir corpus, temp;
    WriteCorpus(corpus.path(), damaged);
    const TreeSnapshot before = SnapshotTree(corpus.path());
    const std::string out = temp / "out.json", err = temp / "err.txt";
    int carved = 0;
    for (const auto& entry : fs::recursive_directory_iterator(corpus.path())) {
        // The damaged message database, as a file or as a link that loops
        // (which is never followed here).
        if (entry.path().filename().string().rfind(sms, 0) != 0 || entry.symlink_status().type() == fs::file_type::directory) {
            continue;
        }
        const std::string what = "carve of " + entry.path().string();
        const int status = RunCli("carve '" + entry.path().string() + "'", out, err, kTimeLimitSeconds);
        ExpectEndedByItself(status, ReadFile(err), what);
        if (status == 0) {
            EXPECT_GE(RecordCount(ReadFile(out)), 0) << what << " gave no JSON array";
            ++carved;
        }
    }
    EXPECT_GT(carved, 0) << "no database of the corpus was carved";
    EXPECT_EQ(SnapshotTree(corpus.path()), before) << "carve changed the corpus";
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorruptVariantTest, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) {
                             std::string name;
                             for (const char* c = info.param.variant; *c; ++c) {
                                 name += *c == '-' ? '_' : *c;
                             }
                             return name;
                         });

}  // namespace

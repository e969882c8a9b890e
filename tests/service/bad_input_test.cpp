// Damaged and foreign input: never a crash, a hang or a write into the
// backup. A backup with an Info.plist is listed, unreadable when it does not
// parse; a kind that cannot be read comes back empty while the others still
// read.
#include "backup_writer.h"
#include "sample_sqlite.h"
#include "service_test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>

namespace {

namespace fs = std::filesystem;
using service_test::ReadFile;
using service_test::ServiceSession;
using service_test::Size;
using service_test::Stored;
using service_test::Truncate;
using service_test::WriteFile;

// kEmpty wants no records, kAll exactly the builder's count for that kind, and kAny anything from
// zero up to that count.
enum class Expect { kEmpty, kAll, kAny };

// One way of damaging a fresh sample backup built for the given ios, and what each kind must then
// give; listed says whether the damaged backup still shows up as an entry.
struct BadInputCase {
    const char* name;
    int ios;
    std::function<void(const std::string& folder)> damage;
    bool listed;
    Expect calls, contacts, messages;
    // Cases that give only three Expect values keep this default; when listed is false no kind is
    // read at all.
    Expect others = Expect::kAll;  // kinds 3 to 9, whose files none of these touch
};

// The cases for iOS 9 and 5 pass nested as false, while the newer ones keep the default.
std::string Sms(const std::string& folder, bool nested = true) {
    return Stored(folder, "HomeDomain", "Library/SMS/sms.db", nested);
}
std::string AddressBook(const std::string& folder) {
    return Stored(folder, "HomeDomain", "Library/AddressBook/AddressBook.sqlitedb", true);
}
// The file is removed first because mkfifo fails on an existing path. A reader that opens a FIFO
// with no writer can block, which is the hang these cases look for. A failed ASSERT here leaves
// only this helper, not the test.
void ReplaceWithFifo(const std::string& path) {
    fs::remove(path);
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
}

const BadInputCase kCases[] = {
    {"GarbageManifestDb", 17, [](const std::string& f) { WriteFile(f + "/Manifest.db", std::string(20000, 'x')); },
     true, Expect::kEmpty, Expect::kEmpty, Expect::kEmpty, Expect::kEmpty},
    {"TruncatedManifestDb", 17, [](const std::string& f) { Truncate(f + "/Manifest.db", 0.3); }, true, Expect::kAny,
     Expect::kAny, Expect::kAny, Expect::kAny},
    {"EmptyManifestDb", 17, [](const std::string& f) { WriteFile(f + "/Manifest.db", ""); }, true, Expect::kEmpty,
     Expect::kEmpty, Expect::kEmpty, Expect::kEmpty},
    {"GarbageManifestDbWal", 17, [](const std::string& f) { WriteFile(f + "/Manifest.db-wal", "not a log"); }, true,
     Expect::kAll, Expect::kAll, Expect::kAll},
    {"GarbageMbdb", 9, [](const std::string& f) { WriteFile(f + "/Manifest.mbdb", "mbdb\5\0\xff\xff\xff"); }, true,
     Expect::kEmpty, Expect::kEmpty, Expect::kEmpty, Expect::kEmpty},
    {"MissingHashedFile", 17, [](const std::string& f) { fs::remove(Sms(f)); }, true, Expect::kAll, Expect::kAll,
     Expect::kEmpty},
    {"MissingFlatHashedFile", 9, [](const std::string& f) { fs::remove(Sms(f, false)); }, true, Expect::kAll,
     Expect::kAll, Expect::kEmpty},
    {"TruncatedHashedFile", 17, [](const std::string& f) { Truncate(Sms(f), 0.5); }, true, Expect::kAll,
     Expect::kAll, Expect::kAny},
    {"HashedFileIsGarbage", 17, [](const std::string& f) { WriteFile(AddressBook(f), std::string(8192, '\x7f')); },
     true, Expect::kAll, Expect::kEmpty, Expect::kAll},
    {"HashedFileIsAFolder", 17,
     [](const std::string& f) {
         // create_directory does not replace an existing file, so the stored file has to go first.
         fs::remove(Sms(f));
         fs::create_directory(Sms(f));
     },
     true, Expect::kAll, Expect::kAll, Expect::kEmpty},
    {"HashedFileIsAFifo", 17, [](const std::string& f) { ReplaceWithFifo(Sms(f)); }, true, Expect::kAll,
     Expect::kAll, Expect::kEmpty},
    {"WalIsAFifo", 17,
     [](const std::string& f) {
         ReplaceWithFifo(Stored(f, "HomeDomain", "Library/SMS/sms.db-wal", true));
     },
     true, Expect::kAll, Expect::kAll, Expect::kAny},
    {"TruncatedWal", 17,
     [](const std::string& f) { Truncate(Stored(f, "HomeDomain", "Library/SMS/sms.db-wal", true), 0.6); }, true,
     Expect::kAll, Expect::kAll, Expect::kAny},
    {"UnknownSchema", 5,
     [](const std::string& f) {
         // The tables keep the names the reader looks for but get unexpected columns, so messages
         // must come back empty while calls and contacts still read in full.
         const std::string path = Sms(f, false);
         fs::remove(path);
         sample::SampleDb db(path);
         db.Exec("CREATE TABLE message (id INTEGER, body BLOB); INSERT INTO message VALUES (1, x'00');"
                 "CREATE TABLE handle (x);");
     },
     true, Expect::kAll, Expect::kAll, Expect::kEmpty},
    {"GarbageInfoPlist", 17, [](const std::string& f) { WriteFile(f + "/Info.plist", "bplist00\xff\xff\xff\xff"); },
     true, Expect::kEmpty, Expect::kEmpty, Expect::kEmpty, Expect::kEmpty},
    {"InfoPlistIsAFifo", 17, [](const std::string& f) { ReplaceWithFifo(f + "/Info.plist"); }, false,
     Expect::kEmpty, Expect::kEmpty, Expect::kEmpty},
    {"InfoPlistNotADictionary", 9,
     [](const std::string& f) {
         // Well-formed XML whose root is an array, not a dictionary: the backup is still listed
         // but no kind reads.
         WriteFile(f + "/Info.plist", "<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>");
     },
     true, Expect::kEmpty, Expect::kEmpty, Expect::kEmpty, Expect::kEmpty},
};

class BadInputTest : public service_test::BackupFolderTest, public ::testing::WithParamInterface<BadInputCase> {};

// The backup is damaged before Watch, so what gets checked is what the session does to the folder
// afterwards, not the damage itself.
TEST_P(BadInputTest, NeverCrashesHangsOrWrites) {
    const BadInputCase& c = GetParam();
    sample::SampleOptions options;
    options.ios = c.ios;
    options.bulk_messages = 50;
    sample::SampleSummary summary;
    const std::string folder = MakeBackup("backup", options, &summary);
    c.damage(folder);
    Watch(folder);

    ServiceSession session(folder, temp_root());
    const auto entries = session.Entries();
    // Only InfoPlistIsAFifo expects no entry; it returns here before any kind is read.
    ASSERT_EQ(entries.size(), c.listed ? 1u : 0u);
    if (!c.listed) return;
    // Kind indexes follow this order. Messages are compared with conversations, and every kind
    // from 3 on takes c.others; for example, index 5 checks c.others against summary.events.
    const std::pair<Expect, std::int64_t> expected[] = {
        {c.calls, summary.calls},       {c.contacts, summary.contacts}, {c.messages, summary.conversations},
        {c.others, summary.notes},      {c.others, summary.safari},     {c.others, summary.events},
        {c.others, summary.reminders},  {c.others, summary.voice_memos}, {c.others, summary.camera_roll},
        {c.others, summary.photos}};
    // Every kind is read even after an earlier one came back empty, so one damaged kind cannot
    // hide a failure in the others.
    for (int kind = 0; kind < kKindCount; ++kind) {
        auto records = session.Kind(entries[0], kind);
        const uint32_t count = Size(records.get());
        if (expected[kind].first == Expect::kEmpty) {
            EXPECT_EQ(count, 0u) << "kind " << kind;
        }
        if (expected[kind].first == Expect::kAll) {
            EXPECT_EQ(count, static_cast<uint32_t>(expected[kind].second)) << "kind " << kind;
        }
        // Only an upper bound: a cut file may yield anywhere from 0 to the full count, but never
        // more records than the builder wrote.
        if (expected[kind].first == Expect::kAny) {
            EXPECT_LE(count, static_cast<uint32_t>(expected[kind].second));
        }
    }
}

// Each case's name becomes the test's suffix, for example
// Damage/BadInputTest.NeverCrashesHangsOrWrites/GarbageManifestDb, so names must be unique and
// valid identifiers.
INSTANTIATE_TEST_SUITE_P(Damage, BadInputTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<BadInputCase>& info) { return info.param.name; });

}  // namespace

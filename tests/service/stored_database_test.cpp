// Databases read with their write-ahead log: the log's committed pages are
// laid over the database in an unnamed file, as SQLite would replay them,
// and nothing is written anywhere with a name.
#include "sample_sqlite.h"
#include "service/sqlite_wal.h"
#include "service/stored_database.h"
#include "service/stored_file.h"
#include "service/unnamed_file.h"
#include "service_test_support.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <vector>

namespace {

namespace fs = std::filesystem;

using service_test::ReadFile;
using service_test::SnapshotTree;
using service_test::WriteFile;

constexpr size_t kWalHeader = 32;
constexpr size_t kFrame = 24 + 4096;

// A database whose main file holds "1m" and whose log holds three
// transactions: "2a" added, "1m" changed to "1b", "3c" added.
void MakeDatabaseWithLog(const std::string& path) {
    sample::SampleDb db(path);
    db.Exec("CREATE TABLE t (i INTEGER, s TEXT); INSERT INTO t VALUES (1, 'm')");
    db.StartWalOnlyRows();
    db.Exec("INSERT INTO t VALUES (2, 'a')");
    db.Exec("UPDATE t SET s = 'b' WHERE i = 1");
    db.Exec("INSERT INTO t VALUES (3, 'c')");
}

std::string RowsOf(service::StoredDatabase& stored) {
    auto rows = stored.db().Prepare("SELECT group_concat(i || s, ',') FROM (SELECT * FROM t ORDER BY i)");
    return rows.Step() ? rows.Text(0) : "(failed)";
}

TEST(StoredDatabaseTest, OnlyCommittedFramesOfTheLogAreApplied) {
    struct Case {
        const char* name;
        std::function<void(std::string& wal)> damage;
        const char* rows;
    } cases[] = {
        {"whole log", [](std::string&) {}, "1b,2a,3c"},
        {"last frame cut short", [](std::string& wal) { wal.pop_back(); }, "1b,2a"},
        {"second frame's page damaged", [](std::string& wal) { wal[kWalHeader + kFrame + 24 + 100] ^= 1; }, "1m,2a"},
        {"first frame from an older log", [](std::string& wal) { wal[kWalHeader + 8] ^= 1; }, "1m"},
        {"not a log", [](std::string& wal) { wal[0] = 'X'; }, "1m"},
        {"header damaged", [](std::string& wal) { wal[12] ^= 1; }, "1m"},
        {"empty log", [](std::string& wal) { wal.clear(); }, "1m"},
    };
    TempDir dir;
    const std::string main = dir / "t.db";
    MakeDatabaseWithLog(main);
    fs::remove(main + "-shm");
    const std::string log = ReadFile(main + "-wal");
    ASSERT_EQ(log.size(), kWalHeader + 3 * kFrame);
    for (const Case& c : cases) {
        std::string damaged = log;
        c.damage(damaged);
        WriteFile(main + "-wal", damaged);
        const auto before = SnapshotTree(dir.path());
        {
            auto stored = service::StoredDatabase::Open(main, main + "-wal", nullptr);
            ASSERT_TRUE(stored) << c.name;
            EXPECT_EQ(RowsOf(*stored), c.rows) << c.name;
            // Nothing beside the stored files while the database is open.
            EXPECT_EQ(SnapshotTree(dir.path()), before) << c.name;
        }
        EXPECT_EQ(SnapshotTree(dir.path()), before) << c.name;
    }
}

// The same reader serves the carver, which reads every frame: the ones past
// a break in the chain are still visited, as old page images, but are not
// the log's, and a commit after the break counts for nothing.
TEST(StoredDatabaseTest, EveryFrameOfTheLogIsReadAndOnlyTheChainCounts) {
    struct Case {
        const char* name;
        std::function<void(std::string& wal)> damage;
        std::vector<bool> in_chain;  // per frame visited
        std::uint32_t committed_pages;
    } cases[] = {
        {"whole log", [](std::string&) {}, {true, true, true}, 2},
        {"last frame cut short", [](std::string& wal) { wal.pop_back(); }, {true, true}, 2},
        {"second frame's page damaged", [](std::string& wal) { wal[kWalHeader + kFrame + 24 + 100] ^= 1; },
         {true, false, false}, 2},
        {"first frame from an older log", [](std::string& wal) { wal[kWalHeader + 8] ^= 1; }, {false, false, false}, 0},
        {"header damaged", [](std::string& wal) { wal[12] ^= 1; }, {false, false, false}, 0},
    };
    TempDir dir;
    const std::string main = dir / "t.db";
    MakeDatabaseWithLog(main);
    const std::string log = ReadFile(main + "-wal");
    for (const Case& c : cases) {
        std::string damaged = log;
        c.damage(damaged);
        const service::MemoryBytes wal(damaged);
        service::sqlite::WalHeader header;
        ASSERT_TRUE(service::sqlite::ReadWalHeader(wal, &header)) << c.name;
        std::vector<bool> in_chain;
        service::sqlite::ForEachWalFrame(wal, header, [&](const service::sqlite::WalFrame& frame) {
            EXPECT_EQ(frame.image.size(), 4096u) << c.name;
            in_chain.push_back(frame.in_chain);
            return true;
        });
        EXPECT_EQ(in_chain, c.in_chain) << c.name;
        const service::sqlite::WalCommits commits = service::sqlite::ReadWalCommits(wal, header);
        EXPECT_EQ(commits.page_count, c.committed_pages) << c.name;
        EXPECT_EQ(commits.NewestImage(2) != 0, c.committed_pages != 0) << c.name;
    }
}

TEST(StoredDatabaseTest, ALogThatShrankTheDatabaseCutsItsImage) {
    TempDir dir;
    const std::string main = dir / "t.db";
    {
        sample::SampleDb db(main);
        db.Exec("CREATE TABLE big (b BLOB); CREATE TABLE t (i INTEGER, s TEXT)");
        db.Exec("INSERT INTO big VALUES (zeroblob(200000)); INSERT INTO t VALUES (1, 'm')");
        db.StartWalOnlyRows();
        db.Exec("DROP TABLE big; VACUUM");
    }
    auto stored = service::StoredDatabase::Open(main, main + "-wal", nullptr);
    ASSERT_TRUE(stored);
    EXPECT_EQ(RowsOf(*stored), "1m");
    EXPECT_FALSE(stored->db().HasTable("big"));
    // The pages past the last commit's end are gone from the image too.
    UniqueFile copy = service::CreateUnnamedFile(std::string(), 0);
    const std::string bytes = ReadFile(main);
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), copy.get()), bytes.size());
    UniqueFile wal(std::fopen((main + "-wal").c_str(), "rb"));
    auto image = service::DatabaseImage::Build(std::move(copy), wal.get());
    ASSERT_TRUE(image);
    EXPECT_LT(image->size(), bytes.size() / 4);
}

// The copy a database with a log is rebuilt in: the whole file, with the
// stream left at its end for whatever follows, and never through a link.
TEST(StoredFileTest, CopyTakesTheWholeFileAndLeavesTheStreamAtItsEnd) {
    TempDir dir;
    std::string contents(3 * 1024 * 1024 + 17, '\0');
    for (size_t i = 0; i < contents.size(); ++i) contents[i] = static_cast<char>(i * 131 % 251);
    WriteFile(dir / "stored", contents);
    for (const bool in_memory : {true, false}) {
        const auto out = service::CreateUnnamedFile(dir.path().string(), in_memory ? 1 : std::int64_t{1} << 40);
        ASSERT_TRUE(out);
        ASSERT_EQ(std::fwrite("head", 1, 4, out.get()), 4u);
        ASSERT_TRUE(service::CopyRegularFile(dir / "stored", out.get()));
        ASSERT_EQ(std::fwrite("tail", 1, 4, out.get()), 4u);
        ASSERT_EQ(std::fflush(out.get()), 0);
        std::string copied(contents.size() + 8, '\0');
        ASSERT_EQ(::pread(fileno(out.get()), &copied[0], copied.size() + 1, 0), static_cast<ssize_t>(copied.size()));
        EXPECT_TRUE(copied == "head" + contents + "tail") << (in_memory ? "in memory" : "on disk");
    }
    fs::create_symlink(dir / "stored", dir / "link");
    const auto out = service::CreateUnnamedFile(dir.path().string(), 1);
    EXPECT_FALSE(service::CopyRegularFile(dir / "link", out.get()));
}

}  // namespace

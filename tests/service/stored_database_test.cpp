// Databases read with their write-ahead log: the log's committed pages are
// laid over the database's own, as SQLite would replay them, read in place
// (or, for an encrypted backup's, in an unnamed file), and nothing is written
// anywhere with a name.
#include "sample_sqlite.h"
#include "service/layered_database.h"
#include "service/sqlite_wal.h"
#include "service/stored_database.h"
#include "service/stored_file.h"
#include "service/unnamed_file.h"
#include "service_test_support.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <limits>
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
            auto stored = service::StoredDatabase::Open(main, main + "-wal");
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
        // The log read in parts of any size joins into the same commits.
        for (const std::uint64_t frames_per_part : {1, 2}) {
            const service::sqlite::WalCommits in_parts = service::sqlite::ReadWalCommits(
                wal, header, std::numeric_limits<std::uint64_t>::max(), frames_per_part);
            EXPECT_EQ(in_parts.page_count, commits.page_count) << c.name << " " << frames_per_part;
            EXPECT_EQ(in_parts.newest_images, commits.newest_images) << c.name << " " << frames_per_part;
        }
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
    auto stored = service::StoredDatabase::Open(main, main + "-wal");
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

// The bytes SQLite reads of a stored database with its log: the same whether
// the log is laid over the stored file in place or replayed into an image
// (as an encrypted backup's databases are), byte for byte.
TEST(StoredDatabaseTest, TheLayeredDatabaseIsTheReplayedImage) {
    TempDir dir;
    const auto files_of = [&](const std::string& name, const std::function<void(sample::SampleDb&)>& fill) {
        const std::string path = dir / name;
        {
            sample::SampleDb db(path);
            fill(db);
        }
        return std::make_pair(ReadFile(path), ReadFile(path + "-wal"));
    };
    const auto three_commits = files_of("three.db", [](sample::SampleDb& db) {
        db.Exec("CREATE TABLE t (i INTEGER, s TEXT); INSERT INTO t VALUES (1, 'm')");
        db.StartWalOnlyRows();
        db.Exec("INSERT INTO t VALUES (2, 'a')");
        db.Exec("UPDATE t SET s = 'b' WHERE i = 1");
        db.Exec("INSERT INTO t VALUES (3, 'c')");
    });
    const auto grown = files_of("grown.db", [](sample::SampleDb& db) {
        db.Exec("CREATE TABLE t (b BLOB)");
        db.StartWalOnlyRows();
        db.Exec("INSERT INTO t VALUES (randomblob(100000))");
    });
    const auto shrunk = files_of("shrunk.db", [](sample::SampleDb& db) {
        db.Exec("CREATE TABLE big (b BLOB); INSERT INTO big VALUES (randomblob(200000))");
        db.StartWalOnlyRows();
        db.Exec("DROP TABLE big; VACUUM");
    });
    const auto only_in_log = files_of("log-only.db", [](sample::SampleDb& db) {
        db.StartWalOnlyRows();
        db.Exec("CREATE TABLE t (i INTEGER); INSERT INTO t VALUES (1)");
    });
    std::string small_pages;
    {
        const std::string path = dir / "small-pages.db";
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        sqlite3_exec(db, "PRAGMA page_size = 1024; CREATE TABLE t (i INTEGER); INSERT INTO t VALUES (1)", nullptr,
                     nullptr, nullptr);
        sqlite3_close(db);
        small_pages = ReadFile(path);
    }
    const auto cut = [](std::string wal) {
        wal.pop_back();
        return wal;
    };
    const struct {
        const char* name;
        std::string database, wal;
    } cases[] = {
        {"three commits", three_commits.first, three_commits.second},
        {"last frame cut short", three_commits.first, cut(three_commits.second)},
        {"a log that grew the database", grown.first, grown.second},
        {"a log that shrank it", shrunk.first, shrunk.second},
        {"the database only in its log", std::string(), only_in_log.second},
        {"a log of another page size", small_pages, three_commits.second},
        {"no log", three_commits.first, "not a log"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UniqueFile copy = service::CreateUnnamedFile(std::string(), 0);
        ASSERT_EQ(std::fwrite(c.database.data(), 1, c.database.size(), copy.get()), c.database.size());
        const std::string wal_path = dir / "log";
        WriteFile(wal_path, c.wal);
        UniqueFile wal(std::fopen(wal_path.c_str(), "rb"));
        const auto image = service::DatabaseImage::Build(std::move(copy), wal.get());
        ASSERT_TRUE(image);
        const service::LayeredDatabase layered(std::make_unique<service::MemoryBytes>(c.database),
                                               std::make_unique<service::MemoryBytes>(c.wal));
        ASSERT_EQ(layered.size(), image->size());
        std::string bytes(layered.size(), '\0');
        ASSERT_TRUE(layered.Read(0, bytes.size(), bytes.data()));
        EXPECT_TRUE(bytes == std::string(reinterpret_cast<const char*>(image->data()), image->size()));
        // Read in pieces that cross pages, as SQLite reads the header.
        if (bytes.size() > 5000) {
            std::string piece(3000, '\0');
            ASSERT_TRUE(layered.Read(2500, piece.size(), piece.data()));
            EXPECT_EQ(piece, bytes.substr(2500, 3000));
        }
        EXPECT_FALSE(layered.Read(bytes.size(), 1, bytes.data()));
    }
}

// A backup written over while it is read: the database's file cut short
// under an open connection makes its queries fail, never the program, and
// never gives a part of the rows as all of them.
TEST(StoredDatabaseTest, AStoredFileCutShortWhileOpenFailsTheQuery) {
    TempDir dir;
    const std::string main = dir / "t.db";
    {
        sample::SampleDb db(main);
        db.Exec("CREATE TABLE t (i INTEGER, s TEXT)");
        db.Exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000)"
                " INSERT INTO t SELECT i, hex(randomblob(100)) FROM n");
        db.StartWalOnlyRows();
        db.Exec("INSERT INTO t VALUES (0, 'only in the log')");
    }
    auto stored = service::StoredDatabase::Open(main, main + "-wal");
    ASSERT_TRUE(stored);
    ASSERT_EQ(::truncate(main.c_str(), 4096 * 3), 0);
    auto rows = stored->db().Prepare("SELECT count(*), sum(length(s)) FROM t");
    // A short count given as a whole one would lose rows without a word.
    if (rows.Step()) {
        EXPECT_EQ(rows.Int(0), 3001);
    } else {
        EXPECT_TRUE(rows.failed());
    }
}

}  // namespace

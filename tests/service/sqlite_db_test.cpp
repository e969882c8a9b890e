// The read-only SQLite layer: typed getters that never fail, schema probes,
// the table that must never be touched, and the two ways of opening.
#include "sample_sqlite.h"
#include "service/sqlite_db.h"
#include "service_test_support.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <vector>

namespace {

using service::SqliteDb;
using service_test::SnapshotTree;

// A small database written with the builder's own writer.
std::string MakeDatabase(const TempDir& dir, bool keep_wal_rows) {
    const std::string path = dir / "t.db";
    sample::SampleDb db(path);
    db.Exec(
        "CREATE TABLE t (i INTEGER, r REAL, s TEXT, b BLOB);"
        "INSERT INTO t VALUES (7, 2.5, '12abc', x'00ff'), (NULL, NULL, NULL, NULL);");
    // With keep_wal_rows a third row goes only to the write-ahead log, so the main file holds two
    // rows and the log three; ReplayingTheWalBringsBackRowsOnlyInIt counts on exactly that 2 and
    // 3.
    if (keep_wal_rows) {
        db.StartWalOnlyRows();
        db.Exec("INSERT INTO t VALUES (99, 0, 'only in the log', NULL)");
    }
    return path;
}

TEST(SqliteDbTest, GettersNeverFailOnNullWrongTypesOrBadColumns) {
    TempDir dir;
    auto db = SqliteDb::Open(MakeDatabase(dir, false), SqliteDb::Mode::kImmutable);
    ASSERT_TRUE(db);
    auto rows = db->Prepare("SELECT i, r, s, b FROM t ORDER BY rowid");
    ASSERT_TRUE(rows.Step());
    EXPECT_EQ(rows.Int(0), 7);
    EXPECT_DOUBLE_EQ(rows.Real(1), 2.5);
    EXPECT_EQ(rows.Int(2), 12);  // SQLite's own text-to-number conversion
    EXPECT_EQ(rows.Text(3), "\xEF\xBF\xBD\xEF\xBF\xBD");  // a blob read as text is repaired
    EXPECT_EQ(rows.Bytes(3), std::string("\x00\xff", 2));
    // Column -1 and column 42 lie outside the four selected; the getters return an empty string or
    // the caller's default (-3 here) instead of failing.
    EXPECT_EQ(rows.Text(-1), "");
    EXPECT_EQ(rows.Int(42, -3), -3);
    ASSERT_TRUE(rows.Step());
    EXPECT_TRUE(rows.IsNull(0));
    // A NULL cell yields the given default, so 5 rather than 0.
    EXPECT_EQ(rows.Int(0, 5), 5);
    EXPECT_EQ(rows.Text(2), "");
    EXPECT_EQ(rows.Bytes(3), "");
    // After the two rows Step returns false; reaching the end does not set failed().
    EXPECT_FALSE(rows.Step());
    EXPECT_FALSE(rows.failed());
    EXPECT_FALSE(rows.Step());  // stepping past the end stays harmless
}

TEST(SqliteDbTest, NumbersAreOnlyWhatIsStoredAsANumber) {
    TempDir dir;
    const std::string path = dir / "n.db";
    {
        sample::SampleDb db(path);
        db.Exec("CREATE TABLE n (v); INSERT INTO n VALUES (700000000), (700000000.5), ('468108537.890029'),"
                "('not-a-date'), (''), ('12abc'), (NULL), (x'31'), ('inf');");
    }
    auto db = SqliteDb::Open(path, SqliteDb::Mode::kImmutable);
    ASSERT_TRUE(db);
    auto rows = db->Prepare("SELECT v FROM n ORDER BY rowid");
    std::vector<std::optional<double>> numbers;
    while (rows.Step()) numbers.push_back(rows.Number(0));
    // Only a finite number comes back: a stored integer or real, or text that is wholly such a
    // number ('468108537.890029'). Text with junk ('12abc'), empty text, 'inf', a blob and NULL
    // all give nullopt.
    const std::vector<std::optional<double>> expected = {700000000.0, 700000000.5, 468108537.890029, std::nullopt,
                                                         std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                                         std::nullopt};
    EXPECT_EQ(numbers, expected);
}

TEST(SqliteDbTest, ProbesTablesAndColumnsButNeverTheFullTextIndex) {
    TempDir dir;
    const std::string path = MakeDatabase(dir, false);
    {
        sample::SampleDb db(path);
        // The row is written straight into sqlite_master, so the schema names the virtual table
        // while no table behind it was ever created.
        db.Exec("PRAGMA writable_schema = ON");
        db.Exec("INSERT INTO sqlite_master VALUES ('table', 'ABPersonFullTextSearch', 'ABPersonFullTextSearch', 0, "
                "'CREATE VIRTUAL TABLE ABPersonFullTextSearch USING fts4(tokenize=ab_cf_tokenizer, First)')");
    }
    auto db = SqliteDb::Open(path, SqliteDb::Mode::kImmutable);
    ASSERT_TRUE(db);
    // Names match without regard to case: 'T' finds t, and 'S' finds s.
    EXPECT_TRUE(db->HasTable("T"));
    EXPECT_TRUE(db->HasColumn("t", "S"));
    EXPECT_FALSE(db->HasColumn("t", "missing"));
    EXPECT_FALSE(db->HasColumn("nowhere", "s"));
    EXPECT_TRUE(db->HasColumns("t", {"i", "r"}));
    EXPECT_FALSE(db->HasColumns("t", {"i", "zz"}));
    // Every asked column keeps its place, with NULL for a missing one, so the select list has a
    // fixed length.
    EXPECT_EQ(db->ColumnsOrNull("t", {"i", "zz", "s"}), "i, NULL, s");
    // Missing columns are dropped, the rest take the prefix, and NULL closes the list; with none
    // present the result is just NULL.
    EXPECT_EQ(db->CoalesceColumns("t", {"zz", "s", "i"}, "x."), "COALESCE(x.s, x.i, NULL)");
    EXPECT_EQ(db->CoalesceColumns("t", {"zz"}), "NULL");
    // The full-text table is hidden from every probe and from Prepare, whatever the case of its
    // name.
    EXPECT_FALSE(db->HasTable("ABPersonFullTextSearch"));
    EXPECT_FALSE(db->HasColumn("ABPersonFullTextSearch", "First"));
    EXPECT_FALSE(db->Prepare("SELECT * FROM abpersonfulltextsearch").ok());
    EXPECT_FALSE(db->Prepare("SELECT nonsense FROM").ok());
}

TEST(SqliteDbTest, ImmutableOpenLeavesTheFolderAsItWas) {
    TempDir dir;
    const std::string path = MakeDatabase(dir, false);
    // The snapshot is compared only after the handle is destroyed, so any journal, -shm or -wal
    // file left by the open would show.
    const auto before = SnapshotTree(dir.path());
    {
        auto db = SqliteDb::Open(path, SqliteDb::Mode::kImmutable);
        ASSERT_TRUE(db);
        auto rows = db->Prepare("SELECT count(*) FROM t");
        ASSERT_TRUE(rows.Step());
        EXPECT_EQ(rows.Int(0), 2);
    }
    EXPECT_EQ(SnapshotTree(dir.path()), before);
}

TEST(SqliteDbTest, ReplayingTheWalBringsBackRowsOnlyInIt) {
    TempDir dir;
    const std::string path = MakeDatabase(dir, true);
    ASSERT_TRUE(std::filesystem::exists(path + "-wal"));
    // Only the database and its log remain on disk when each mode opens it.
    std::filesystem::remove(path + "-shm");
    const auto count = [&](SqliteDb::Mode mode) {
        auto db = SqliteDb::Open(path, mode);
        auto rows = db->Prepare("SELECT count(*) FROM t");
        // -1 marks a query that gave no row.
        return rows.Step() ? rows.Int(0) : -1;
    };
    EXPECT_EQ(count(SqliteDb::Mode::kImmutable), 2);  // immutable ignores the log
    EXPECT_EQ(count(SqliteDb::Mode::kReplayWal), 3);
}

// Points SQLite's temporary files at a folder for the life of the object and
// tells whether any file was made there.
class WatchedTempFolder {
public:
    // The watch is non-blocking, so AnythingMade returns at once when no creation event is queued.
    explicit WatchedTempFolder(const std::string& path) : watch_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        inotify_add_watch(watch_, path.c_str(), IN_CREATE);
        // sqlite3_temp_directory is a process-wide SQLite global; it is filled with
        // sqlite3_mprintf because the destructor frees it with sqlite3_free and resets it to null.
        sqlite3_temp_directory = sqlite3_mprintf("%s", path.c_str());
    }
    ~WatchedTempFolder() {
        sqlite3_free(sqlite3_temp_directory);
        sqlite3_temp_directory = nullptr;
        close(watch_);
    }
    bool AnythingMade() const {
        char events[4096];
        // An empty queue makes read fail with -1, so only a positive count means something was
        // created.
        return read(watch_, events, sizeof events) > 0;
    }

private:
    int watch_;
};

// A sort larger than SQLite's page cache spills to temporary files unless
// they are kept in memory. Written to the system's temporary folder, they
// would put a decrypted manifest's rows on disk, and where that folder cannot
// be written the read would fail half way.
TEST(SqliteDbTest, ALargeSortWritesNoTemporaryFile) {
    TempDir dir;
    const std::string path = dir / "big.db";
    {
        sample::SampleDb db(path);
        // 4000 rows of 16-character hex keys and 2048-byte blobs, about 8 MB, so ordering them by
        // k needs more room than the page cache.
        db.Exec("CREATE TABLE big (k TEXT, b BLOB);"
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 4000)"
                " INSERT INTO big SELECT hex(randomblob(8)), randomblob(2048) FROM n;");
        // One more row lives only in the log, so immutable reads 4000 rows and replay reads 4001.
        db.StartWalOnlyRows();
        db.Exec("INSERT INTO big VALUES ('last', x'00')");
    }
    std::filesystem::remove(path + "-shm");
    const std::string temp = dir / "sqlite-temp";
    std::filesystem::create_directory(temp);
    for (SqliteDb::Mode mode : {SqliteDb::Mode::kImmutable, SqliteDb::Mode::kReplayWal}) {
        SCOPED_TRACE(mode == SqliteDb::Mode::kImmutable ? "immutable" : "log replayed");
        // A fresh watch for each mode keeps one pass's files from counting for the other.
        const WatchedTempFolder watched(temp);
        auto db = SqliteDb::Open(path, mode);
        ASSERT_TRUE(db);
        auto rows = db->Prepare("SELECT k, b FROM big ORDER BY k");
        int read = 0;
        while (rows.Step()) ++read;
        EXPECT_FALSE(rows.failed());
        EXPECT_EQ(read, mode == SqliteDb::Mode::kImmutable ? 4000 : 4001);
        EXPECT_FALSE(watched.AnythingMade());
    }
}

TEST(SqliteDbTest, FilesThatAreNoDatabaseDoNotOpen) {
    TempDir dir;
    // 4096 bytes that do not begin with a database header.
    service_test::WriteFile(dir / "garbage", std::string(4096, 'G'));
    service_test::WriteFile(dir / "empty", "");
    EXPECT_FALSE(SqliteDb::Open(dir / "garbage", SqliteDb::Mode::kImmutable));
    EXPECT_FALSE(SqliteDb::Open(dir / "missing", SqliteDb::Mode::kImmutable));
    // A folder is rejected as well.
    EXPECT_FALSE(SqliteDb::Open(dir.path(), SqliteDb::Mode::kImmutable));
    // An empty file is a valid, empty database.
    auto empty = SqliteDb::Open(dir / "empty", SqliteDb::Mode::kImmutable);
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->HasTable("t"));
}

}  // namespace

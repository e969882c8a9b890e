/*
 * Builds SQLite databases for testing the recovery of deleted rows, one per named case, each
 * filled, thinned by deletes and sometimes partly rewritten under a different page size, encoding,
 * vacuum mode, journal mode or WAL state. Each row written through FixtureDb::Insert carries a
 * marker built from the case name, so WriteTruth can list what was ever inserted beside what is
 * still live and which files the case left. Cases maps each name to a function that writes one
 * database; WriteCase runs it in a folder and renames the truth file beside the database. Values
 * come from seeded Numbers, so a case gives the same values each run.
 */
#include "carve_cases.h"

#include "fixture_db.h"

#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>

namespace carve_fixture {

namespace {

namespace fs = std::filesystem;

// Every affinity, and the rowid alias in front.
const char kItems[] =
    "CREATE TABLE items(id INTEGER PRIMARY KEY, name TEXT, qty INTEGER, price REAL, data BLOB, "
    "amount NUMERIC, extra, note TEXT)";
// A plain rowid table of another shape.
const char kPeople[] = "CREATE TABLE people(first VARCHAR(40), last TEXT, age INT, note TEXT)";

// A 64-bit linear congruential generator; Next returns the top 31 bits of the state, and Below
// reduces that by modulo, so bound must be positive.
class Numbers {
public:
    explicit Numbers(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next() {
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        return state_ >> 33;
    }
    int Below(int bound) { return static_cast<int>(Next() % static_cast<std::uint64_t>(bound)); }

private:
    std::uint64_t state_;
};

// Gives 2 × length hex digits, that is length bytes inside an x'...' blob literal; length 0 gives
// the empty blob x''.
std::string Hex(Numbers& numbers, int length) {
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    for (int i = 0; i < 2 * length; ++i) hex += kHex[numbers.Below(16)];
    return hex;
}

// Lowercase letters only, so words never need quoting inside the SQL.
std::string Word(Numbers& numbers, int length) {
    std::string word;
    for (int i = 0; i < length; ++i) word += static_cast<char>('a' + numbers.Below(26));
    return word;
}

// Holds a reference, so it must not outlive its FixtureDb; name starts each marker, e.g. item 7 of
// "affinities" is marked "affinities-item-7".
struct Writer {
    FixtureDb& db;
    std::string name;
    // Seed 1 for every Writer.
    Numbers numbers{1};

    // `note_length` pads the marker, so rows can be made to overflow.
    void Item(int index, int note_length = 0) {
        const std::string marker = name + "-item-" + std::to_string(index);
        std::string note = marker;
        // The random letters go in front, so the marker always ends the note.
        if (note_length > 0) note = Word(numbers, note_length) + marker;
        // One kind drives both amount and extra: 0 gives an integer and NULL, 1 a decimal ending
        // .25 and a large integer, 2 a quoted number and a quoted word, 3 quoted text and a
        // three-byte blob, so the NUMERIC and untyped columns get each storage class.
        const int kind = numbers.Below(4);
        const std::string amount = kind == 0 ? std::to_string(numbers.Below(1000))
                                 : kind == 1 ? std::to_string(numbers.Below(1000)) + ".25"
                                 : kind == 2 ? "'" + std::to_string(numbers.Below(90)) + "'"
                                             : "'about " + Word(numbers, 3) + "'";
        const std::string extra = kind == 0 ? "NULL" : kind == 1 ? std::to_string(numbers.Next())
                                : kind == 2 ? "'" + Word(numbers, 5) + "'" : "x'" + Hex(numbers, 3) + "'";
        // About one price in three is written as an integer, the others end in .5.
        const std::string price = numbers.Below(3) == 0 ? std::to_string(numbers.Below(50))
                                                          : std::to_string(numbers.Below(5000)) + ".5";
        // About one in three is 0 or 1; the rest are Next() × 977, up to about 41 bits, so
        // integers of small and large widths both appear.
        const std::string qty = std::to_string(static_cast<std::int64_t>(numbers.Next() % 3 == 0 ? numbers.Below(2)
                                                                                      : numbers.Next() * 977));
        db.Insert("items",
                  "INSERT INTO items(name, qty, price, data, amount, extra, note) VALUES ('" +
                      Word(numbers, 3 + numbers.Below(20)) + "', " + qty + ", " + price + ", x'" +
                      Hex(numbers, numbers.Below(24)) + "', " + amount + ", " + extra + ", '" + note + "')",
                  marker);
    }

    void Person(int index) {
        const std::string marker = name + "-person-" + std::to_string(index);
        // Rowids from 5000 on take two bytes, unlike the items' ids.
        db.Insert("people",
                  "INSERT INTO people(rowid, first, last, age, note) VALUES (" + std::to_string(5000 + index) + ", '" + Word(numbers, 2 + numbers.Below(8)) + "', '" +
                      Word(numbers, 4 + numbers.Below(10)) + "', " + std::to_string(18 + numbers.Below(70)) +
                      ", '" + marker + "')",
                  marker);
    }

    // One transaction per batch instead of one commit per row; rows from..to-1 get markers with
    // those indexes.
    void Items(int from, int to, int note_length = 0) {
        db.Exec("BEGIN");
        for (int i = from; i < to; ++i) Item(i, note_length);
        db.Exec("COMMIT");
    }

    // People indexes always start at 0 here, so rowids run from 5000; later people must use Person
    // with higher indexes.
    void People(int count) {
        db.Exec("BEGIN");
        for (int i = 0; i < count; ++i) Person(i);
        db.Exec("COMMIT");
    }
};

std::string Encoding(FixtureDb& db) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db.handle(), "PRAGMA encoding", -1, &statement, nullptr);
    std::string encoding = "UTF-8";
    if (sqlite3_step(statement) == SQLITE_ROW) encoding = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    sqlite3_finalize(statement);
    return encoding;
}

// The files a case leaves: the database and whichever side files exist.
std::vector<std::string> CaseFiles(const std::string& database) {
    // The database always comes first; -wal and -journal are listed only if they exist when this
    // runs.
    std::vector<std::string> files = {database};
    for (const char* suffix : {"-wal", "-journal"}) {
        if (fs::exists(database + suffix)) files.push_back(database + suffix);
    }
    return files;
}

// The usual case: rows of both tables, some deleted one by one and some in
// a range, under the pragmas given.
void SingleAndRangeDeletes(const std::string& path, const std::string& name, const std::string& pragmas, int items) {
    FixtureDb db(path);
    // Remnants are wanted unless the case's own pragmas say otherwise.
    db.Exec("PRAGMA secure_delete=OFF");
    // A case's own secure_delete, as in the "secure-delete" case, comes after the OFF above and so
    // wins.
    db.Exec(pragmas);
    db.Exec(kItems);
    db.Exec(kPeople);
    Writer writer{db, name};
    writer.Items(0, items);
    writer.People(120);
    // All five ids lie below the range deleted next when items is 300 or 600.
    db.Exec("DELETE FROM items WHERE id IN (3, 17, 50, 51, 99)");
    // With 300 items this deletes ids 150 to 180, 31 rows; with 600, ids 300 to 330.
    db.Exec("DELETE FROM items WHERE id BETWEEN " + std::to_string(items / 2) + " AND " + std::to_string(items / 2 + 30));
    // Ages run from 18 to 87, so ages 81 to 87 go.
    db.Exec("DELETE FROM people WHERE age > 80");
    // Truth is written while db is still open, from its record of inserts and its live rows.
    WriteTruth(db.inserted(), db.LiveRows(), CaseFiles(path), Encoding(db), path + ".truth");
}

// Shared last step of the cases that don't use SingleAndRangeDeletes; db must still be open.
void Finish(FixtureDb& db, const std::string& path) {
    WriteTruth(db.inserted(), db.LiveRows(), CaseFiles(path), Encoding(db), path + ".truth");
}

using CaseWriter = std::function<void(const std::string& path, const std::string& name)>;

// Built once on first use; std::map keeps the names sorted, so CaseNames returns them
// alphabetically.
const std::map<std::string, CaseWriter>& Cases() {
    static const std::map<std::string, CaseWriter> cases = {
        {"affinities", [](const std::string& path, const std::string& name) {
             SingleAndRangeDeletes(path, name, "PRAGMA page_size=4096", 300);
         }},
        {"page-size-512", [](const std::string& path, const std::string& name) {
             SingleAndRangeDeletes(path, name, "PRAGMA page_size=512", 300);
         }},
        {"page-size-65536", [](const std::string& path, const std::string& name) {
             SingleAndRangeDeletes(path, name, "PRAGMA page_size=65536", 600);
         }},
        {"utf16le", [](const std::string& path, const std::string& name) {
             SingleAndRangeDeletes(path, name, "PRAGMA encoding='UTF-16le'", 300);
         }},
        {"utf16be", [](const std::string& path, const std::string& name) {
             SingleAndRangeDeletes(path, name, "PRAGMA encoding='UTF-16be'", 300);
         }},
        {"auto-vacuum-full", [](const std::string& path, const std::string& name) {
             SingleAndRangeDeletes(path, name, "PRAGMA auto_vacuum=FULL", 600);
         }},
        {"auto-vacuum-incremental", [](const std::string& path, const std::string& name) {
             FixtureDb db(path);
             // 800 rows on 1024-byte pages, so the range delete below frees many pages for the
             // partial vacuum to leave behind.
             db.Exec("PRAGMA auto_vacuum=INCREMENTAL; PRAGMA secure_delete=OFF; PRAGMA page_size=1024");
             db.Exec(kItems);
             Writer writer{db, name};
             writer.Items(0, 800);
             db.Exec("DELETE FROM items WHERE id BETWEEN 100 AND 500");
             // Multiples of 9 outside 100 to 500 are scattered single rows, freeing cells inside
             // pages that stay in use.
             db.Exec("DELETE FROM items WHERE id % 9 = 0");
             db.Exec("PRAGMA incremental_vacuum(5)");  // some free pages go, the others stay
             Finish(db, path);
         }},
        {"whole-pages", [](const std::string& path, const std::string& name) {
             FixtureDb db(path);
             db.Exec("PRAGMA secure_delete=OFF; PRAGMA page_size=4096");
             db.Exec(kItems);
             db.Exec(kPeople);
             Writer writer{db, name};
             writer.Items(0, 1500);
             writer.People(300);
             // Ids 200 to 1300 are consecutive and all of people goes, so whole pages empty rather
             // than cells within them.
             db.Exec("DELETE FROM items WHERE id BETWEEN 200 AND 1300");
             db.Exec("DELETE FROM people");
             Finish(db, path);
         }},
        {"overflow-rows", [](const std::string& path, const std::string& name) {
             FixtureDb db(path);
             db.Exec("PRAGMA secure_delete=OFF; PRAGMA page_size=1024");
             db.Exec(kItems);
             Writer writer{db, name};
             // The first 40 notes hold 3000 random letters, more than a 1024-byte page, so those
             // rows spill into overflow pages; every third id of 1 to 120 then goes, 13 of them
             // long rows.
             writer.Items(0, 40, 3000);
             writer.Items(40, 120);
             db.Exec("DELETE FROM items WHERE id % 3 = 0");
             Finish(db, path);
         }},
        {"overwritten", [](const std::string& path, const std::string& name) {
             FixtureDb db(path);
             db.Exec("PRAGMA secure_delete=OFF; PRAGMA page_size=4096");
             db.Exec(kItems);
             db.Exec(kPeople);
             Writer writer{db, name};
             writer.Items(0, 400);
             writer.People(100);
             db.Exec("DELETE FROM items WHERE id BETWEEN 100 AND 180");
             // People rowids are 5000 to 5099, so this removes the 25 whose rowid is a multiple of
             // 4.
             db.Exec("DELETE FROM people WHERE rowid % 4 = 0");
             // New rows take part of the freed space, from the freeblocks' ends.
             writer.Items(400, 440);
             // Indexes 100 to 111 give rowids 5100 to 5111, above every earlier person.
             for (int i = 100; i < 112; ++i) writer.Person(i);
             Finish(db, path);
         }},
        {"wide-rows", [](const std::string& path, const std::string& name) {
             // A message-like table of many columns among tables of many
             // widths, so that each place in freed space has hundreds of
             // readings; runs of neighbouring rows deleted together leave
             // freeblocks of several cells each, and a range leaves free pages.
             FixtureDb db(path);
             db.Exec("PRAGMA secure_delete=OFF; PRAGMA page_size=4096");
             // The table has 62 columns: id, guid, body, data, 56 flags, stamp, service and note.
             std::string wide = "CREATE TABLE wide(id INTEGER PRIMARY KEY, guid TEXT, body TEXT, data BLOB";
             for (int c = 0; c < 56; ++c) wide += ", flag" + std::to_string(c) + " INTEGER DEFAULT 0";
             db.Exec(wide + ", stamp INTEGER, service TEXT, note TEXT)");
             for (const int width : {2, 3, 5, 6, 12, 16}) {
                 std::string other = "CREATE TABLE other" + std::to_string(width) + "(c0 TEXT";
                 // c0 is TEXT, then odd columns INTEGER and even ones TEXT.
                 for (int c = 1; c < width; ++c) other += ", c" + std::to_string(c) + (c % 2 ? " INTEGER" : " TEXT");
                 db.Exec(other + ")");
             }
             // Its own seed 7, independent of any Writer.
             Numbers numbers(7);
             db.Exec("BEGIN");
             for (int i = 0; i < 900; ++i) {
                 const std::string marker = name + "-wide-" + std::to_string(i);
                 std::string flags;
                 // About one flag in three is 1.
                 for (int c = 0; c < 56; ++c) flags += numbers.Below(3) == 0 ? ", 1" : ", 0";
                 // A NULL id lets SQLite assign it; stamp is 7 × 10^17 plus Next(), which needs an
                 // eight-byte integer.
                 db.Insert("wide",
                           "INSERT INTO wide VALUES (NULL, 'guid-" + Hex(numbers, 8) + "', 'a message " +
                               Word(numbers, 4 + numbers.Below(30)) + "', x'" + Hex(numbers, 20 + numbers.Below(80)) +
                               "'" + flags + ", " + std::to_string(700000000000000000ll + numbers.Next()) +
                               ", 'iMessage', '" + marker + "')",
                           marker);
             }
             db.Exec("COMMIT");
             // Removes six neighbouring rows in every forty, ids 10 to 15, 50 to 55 and so on.
             db.Exec("DELETE FROM wide WHERE id % 40 BETWEEN 10 AND 15");
             db.Exec("DELETE FROM wide WHERE id BETWEEN 500 AND 700");
             Finish(db, path);
         }},
        {"drop-table", [](const std::string& path, const std::string& name) {
             FixtureDb db(path);
             db.Exec("PRAGMA secure_delete=OFF; PRAGMA page_size=4096");
             db.Exec(kItems);
             db.Exec("CREATE TABLE archive(title TEXT, size INTEGER, stamp REAL, note TEXT)");
             Writer writer{db, name};
             writer.Items(0, 100);
             db.Exec("BEGIN");
             for (int i = 0; i < 400; ++i) {
                 const std::string marker = name + "-archive-" + std::to_string(i);
                 db.Insert("archive", "INSERT INTO archive VALUES ('title " + std::to_string(i * 7) + "', " +
                                          std::to_string(i * 1000) + ", " + std::to_string(i) + ".75, '" + marker + "')",
                           marker);
             }
             db.Exec("COMMIT");
             // The schema row of archive is recorded as inserted, under the table name
             // sqlite_master, before the drop deletes it, so the drop shows in the truth.
             for (Row row : db.Query("sqlite_master", "name = 'archive'")) {
                 row.table = "sqlite_master";
                 db.AddInserted(row);
             }
             db.Exec("DROP TABLE archive");
             db.Exec("DELETE FROM items WHERE id IN (10, 20, 30)");
             Finish(db, path);
         }},
        {"wal-without-checkpoint", [](const std::string& path, const std::string& name) {
             FixtureDb db(path);
             // With automatic checkpoints off, nothing copies committed frames into the main file
             // on its own.
             db.Exec("PRAGMA secure_delete=OFF; PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0");
             db.KeepWalOnClose();
             db.Exec(kItems);
             db.Exec(kPeople);
             Writer writer{db, name};
             writer.Items(0, 200);
             writer.People(80);
             db.Exec("DELETE FROM items WHERE id IN (5, 6, 7, 120)");
             writer.Items(200, 260);
             db.Exec("DELETE FROM items WHERE id BETWEEN 210 AND 230");
             db.Exec("DELETE FROM people WHERE age < 30");
             Finish(db, path);
         }},
        {"wal-after-checkpoint", [](const std::string& path, const std::string& name) {
             FixtureDb db(path);
             db.Exec("PRAGMA secure_delete=OFF; PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0");
             db.KeepWalOnClose();
             db.Exec(kItems);
             db.Exec(kPeople);
             Writer writer{db, name};
             writer.Items(0, 300);
             writer.People(100);
             db.Exec("DELETE FROM items WHERE id BETWEEN 40 AND 90");
             db.Exec("DELETE FROM people WHERE age > 70");
             // A passive checkpoint copies what frames it can into the main file without waiting
             // on readers.
             db.Exec("PRAGMA wal_checkpoint(PASSIVE)");
             // The next commits start the WAL over with new salts; the
             // frames of before stay behind them as stale images.
             db.Exec("DELETE FROM items WHERE id IN (150, 151, 152)");
             writer.Items(300, 320);
             // Of the 20 rows just added, ids 301 to 320, the last ten go again.
             db.Exec("DELETE FROM items WHERE id > 310");
             Finish(db, path);
         }},
        {"rollback-journal", [](const std::string& path, const std::string& name) {
             // Everything is built in a work file; only copies of it become the case's files.
             const std::string work = path + ".work";
             std::vector<Row> inserted, live;
             {
                 FixtureDb db(work);
                 // PERSIST keeps the -journal file after each commit instead of deleting it.
                 db.Exec("PRAGMA secure_delete=OFF; PRAGMA journal_mode=PERSIST; PRAGMA page_size=1024");
                 db.Exec(kItems);
                 Writer writer{db, name};
                 writer.Items(0, 400);
                 db.Exec("DELETE FROM items WHERE id BETWEEN 100 AND 250");
                 // New rows take the freed space in the file; the journal
                 // keeps the pages as they were before, freed cells and all.
                 writer.Items(400, 520);
                 // Taken before the transaction below, whose deletes are never committed.
                 inserted = db.inserted();
                 live = db.LiveRows();
                 // A transaction that never ends: it leaves a hot journal,
                 // its cache large enough that the file itself is untouched.
                 db.Exec("PRAGMA cache_size=10000");
                 db.Exec("BEGIN");
                 db.Exec("DELETE FROM items WHERE id BETWEEN 20 AND 30");
                 // Copied mid-transaction, the pair is the main file and its journal as an
                 // interrupted transaction leaves them; the ROLLBACK only touches the work copy.
                 fs::copy_file(work, path, fs::copy_options::overwrite_existing);
                 fs::copy_file(work + "-journal", path + "-journal", fs::copy_options::overwrite_existing);
                 db.Exec("ROLLBACK");
             }
             fs::remove(work);
             fs::remove(work + "-journal");
             WriteTruth(inserted, live, CaseFiles(path), "UTF-8", path + ".truth");
         }},
        {"secure-delete", [](const std::string& path, const std::string& name) {
             // secure_delete=ON makes SQLite overwrite deleted content with zeros, so the same
             // deletes leave no remnants to find.
             SingleAndRangeDeletes(path, name, "PRAGMA secure_delete=ON; PRAGMA page_size=4096", 300);
         }},
    };
    return cases;
}

}  // namespace

// Names come out in the map's sorted order.
std::vector<std::string> CaseNames() {
    std::vector<std::string> names;
    for (const auto& entry : Cases()) names.push_back(entry.first);
    return names;
}

// Throws std::runtime_error for an unknown name; otherwise writes folder/name.db and any side
// files, moves name.db.truth to name.truth.json and returns the database path. The folder must
// already exist.
std::string WriteCase(const std::string& folder, const std::string& name) {
    const auto found = Cases().find(name);
    if (found == Cases().end()) throw std::runtime_error("no carve case " + name);
    const std::string path = folder + "/" + name + ".db";
    found->second(path, name);
    fs::rename(path + ".truth", folder + "/" + name + ".truth.json");
    return path;
}

}  // namespace carve_fixture

// A database written for the carver's tests: every row inserted is
// remembered as SQL reads it back, so that once the case is done the rows
// that are no longer live are known exactly, and written beside the database
// as its ground truth.
#ifndef QUILLORY_CARVE_FIXTURE_DB_H
#define QUILLORY_CARVE_FIXTURE_DB_H

#include <cstdint>
#include <string>
#include <vector>

struct sqlite3;

namespace carve_fixture {

// A value as the truth file and the tests write it: "n" for NULL,
// "i:<integer>", "r:<real as %.17g>", "t:<UTF-8 text>" or "b:<lower-case hex>".
using ValueText = std::string;

struct Row {
    std::string table;
    std::int64_t rowid = 0;
    std::vector<ValueText> values;
    std::string marker;  // a text unique to the row, its last column
};

class FixtureDb {
public:
    // Creates the database at `path`; throws std::runtime_error on any
    // SQLite failure, as a half-written case is worth nothing.
    explicit FixtureDb(const std::string& path);
    ~FixtureDb();
    FixtureDb(const FixtureDb&) = delete;
    FixtureDb& operator=(const FixtureDb&) = delete;

    void Exec(const std::string& sql);
    // Runs an INSERT whose last value is `marker`, and remembers the row.
    void Insert(const std::string& table, const std::string& insert_sql, const std::string& marker);
    // The live rows now, as SQL reads them.
    std::vector<Row> LiveRows();
    // Keeps the -wal file, unchecked-pointed, when the connection closes.
    void KeepWalOnClose();
    sqlite3* handle() const { return db_; }
    const std::vector<Row>& inserted() const { return inserted_; }
    // Remembers a row deleted without ever being inserted by this class
    // (the schema row of a dropped table).
    void AddInserted(const Row& row) { inserted_.push_back(row); }
    std::vector<Row> Query(const std::string& table, const std::string& where);

private:
    sqlite3* db_ = nullptr;
    std::vector<Row> inserted_;
};

// The rows of `inserted` that are not among `live`, written to `truth_path`
// as JSON, each marked with whether its bytes survive in `files`: the values
// of its columns from the third on, as SQLite stores them, still lie there
// side by side (the first four bytes of a freed cell are always lost, and
// with them often the first columns).
void WriteTruth(const std::vector<Row>& inserted, const std::vector<Row>& live, const std::vector<std::string>& files,
                const std::string& encoding, const std::string& truth_path);

}  // namespace carve_fixture

#endif

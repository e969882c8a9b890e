// A thin RAII layer over SQLite for reading databases out of a backup. Every
// reader goes through it: it opens read-only, prepares statements, and its
// column getters never fail on NULL, on a wrong type or on a bad index.
#ifndef QUILLORY_SERVICE_SQLITE_DB_H
#define QUILLORY_SERVICE_SQLITE_DB_H

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace service {

class LayeredDatabase;
class SqliteStatement;

class SqliteDb {
public:
    enum class Mode {
        // The file can never change while it is read: SQLite takes no locks
        // and creates no side files. Only right when no -wal belongs to it.
        kImmutable,
        // A private copy whose -wal lies beside it; SQLite replays the WAL.
        kReplayWal,
    };

    // Null when the file cannot be opened or is not a SQLite database.
    static std::unique_ptr<SqliteDb> Open(const std::string& path, Mode mode);
    // A database read from bytes in memory, which must stay unchanged and
    // alive while it is open.
    static std::unique_ptr<SqliteDb> OpenImage(const unsigned char* data, size_t size);
    // A stored database with its log laid over it, read in place; `layers`
    // must stay alive while it is open.
    static std::unique_ptr<SqliteDb> OpenLayered(const LayeredDatabase& layers);
    ~SqliteDb();
    SqliteDb(const SqliteDb&) = delete;
    SqliteDb& operator=(const SqliteDb&) = delete;

    // An invalid statement (ok() false) when the text does not compile or
    // names a table that must never be touched.
    SqliteStatement Prepare(std::string_view sql);

    bool HasTable(const std::string& table);
    bool HasColumn(const std::string& table, const std::string& column);
    // Whether every column of the list exists in the table.
    bool HasColumns(const std::string& table, std::initializer_list<const char*> columns);
    // "a, NULL, c": the columns of the list, NULL for each one the table lacks,
    // so one query text serves every schema generation.
    std::string ColumnsOrNull(const std::string& table, std::initializer_list<const char*> columns);
    // "COALESCE(a, c, NULL)": the first non-NULL value of those columns of
    // the list that the table has (each after `prefix`, a table alias and
    // its dot), for values that moved between columns across releases;
    // "NULL" when it has none of them.
    std::string CoalesceColumns(const std::string& table, std::initializer_list<const char*> columns,
                                const std::string& prefix = std::string());
    // Table and column names as stored (lower case).
    const std::set<std::string>& table_names() const { return tables_; }
    const std::set<std::string>& ColumnNames(const std::string& table) { return ColumnsOf(table); }

private:
    explicit SqliteDb(sqlite3* handle);
    // Takes the handle over; null when it does not read as a database.
    static std::unique_ptr<SqliteDb> FromHandle(sqlite3* handle);
    const std::set<std::string>& ColumnsOf(const std::string& table);

    sqlite3* handle_;
    std::set<std::string> tables_;  // lower case
    std::map<std::string, std::set<std::string>> columns_;  // lower case
};

class SqliteStatement {
public:
    SqliteStatement() = default;
    explicit SqliteStatement(sqlite3_stmt* statement) : statement_(statement) {}
    ~SqliteStatement();
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&& other) noexcept;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    bool ok() const { return statement_ != nullptr; }
    // True while a row is ready. After false, failed() tells an error (a
    // damaged file, for instance) from the normal end.
    bool Step();
    bool failed() const { return failed_; }
    void Reset();

    void Bind(int index, std::int64_t value);
    void Bind(int index, std::string_view text);

    bool IsNull(int column) const;
    std::int64_t Int(int column, std::int64_t fallback = 0) const;
    double Real(int column, double fallback = 0) const;
    // A number stored as such, or as text that is wholly a number; empty for
    // NULL, blobs and other text, which SQLite itself would read as 0.
    std::optional<double> Number(int column) const;
    // The column's bytes as text, repaired to valid UTF-8; empty for NULL.
    std::string Text(int column) const;
    // The column's bytes as stored (text or blob), valid until the next step.
    std::string_view Bytes(int column) const;

private:
    bool HasValue(int column) const;

    sqlite3_stmt* statement_ = nullptr;
    bool failed_ = false;
    bool done_ = false;  // SQLite would start over on the next step
};

// The queries a reader would run on its database, for the checks of their
// plans: those it built, less the empty ones that stand for a table or
// column the database lacks.
std::vector<std::string> QueriesToRun(std::initializer_list<std::string> built);

}  // namespace service

#endif

/*
 * Wraps a read-only SQLite connection and its prepared statements. Each opener (a file by URI, a
 * memory image or the layered VFS) hands its handle to FromHandle. FromHandle forbids writes,
 * keeps sorts in memory and caches the lowercased table names, closing the handle and returning
 * null when the schema cannot be read. Prepare refuses any SQL that names the forbidden table.
 * ColumnsOf caches each table's columns, so that HasColumns, ColumnsOrNull and CoalesceColumns can
 * build queries that fit whichever schema is present.
 */
#include "service/sqlite_db.h"

#include "service/ascii_text.h"
#include "service/sqlite_layered_vfs.h"
#include "service/utf8_text.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace service {
namespace {

// The address book's full-text index uses a tokenizer that exists only on the
// device; any touch of it fails, so nothing here may ever name it.
constexpr std::string_view kForbiddenTable = "abpersonfulltextsearch";

// The match is on the lowercased SQL, so the name is caught in any case and anywhere in the text,
// identifiers and strings alike.
bool NamesForbiddenTable(std::string_view sql) {
    return AsciiLower(sql).find(kForbiddenTable) != std::string::npos;
}

// A file: URI for the path; '%', '?' and '#' would otherwise end or change
// it. The URI always has an empty authority ("file://" and an absolute
// path): after a bare "file:", a path starting with "//" would be taken as a
// host name and the database looked for elsewhere.
std::string FileUri(const std::string& path) {
    std::error_code error;
    std::string absolute = std::filesystem::absolute(std::filesystem::u8path(path), error).generic_u8string();
    if (error) absolute = path;
    // Windows' "C:/..." becomes "/C:/...", as SQLite expects.
    if (absolute.empty() || absolute.front() != '/') absolute.insert(0, "/");
    std::string uri = "file://";
    static const char kHex[] = "0123456789ABCDEF";
    for (unsigned char c : absolute) {
        if (c == '%' || c == '?' || c == '#') {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        } else {
            uri += static_cast<char>(c);
        }
    }
    return uri;
}

}  // namespace

std::unique_ptr<SqliteDb> SqliteDb::Open(const std::string& path, Mode mode) {
    std::string uri = FileUri(path);
    // SQLite's immutable parameter reads the file as one that cannot change, without taking locks.
    if (mode == Mode::kImmutable) uri += "?immutable=1";
    sqlite3* handle = nullptr;
    const int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(uri.c_str(), &handle, flags, nullptr) != SQLITE_OK) {
        // sqlite3_open_v2 may hand back a handle even when it fails, and that handle must still be
        // closed.
        sqlite3_close(handle);
        return nullptr;
    }
    return FromHandle(handle);
}

// The bytes are not copied, so `data` must outlive the returned database; with size 0 the
// connection stays an empty in-memory database.
std::unique_ptr<SqliteDb> SqliteDb::OpenImage(const unsigned char* data, size_t size) {
    sqlite3* handle = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(":memory:", &handle, flags, nullptr) != SQLITE_OK) {
        sqlite3_close(handle);
        return nullptr;
    }
    // Read-only, and never freed or grown by SQLite: the bytes stay ours.
    if (size > 0 && sqlite3_deserialize(handle, "main", const_cast<unsigned char*>(data),
                                        static_cast<sqlite3_int64>(size), static_cast<sqlite3_int64>(size),
                                        SQLITE_DESERIALIZE_READONLY) != SQLITE_OK) {
        sqlite3_close(handle);
        return nullptr;
    }
    return FromHandle(handle);
}

std::unique_ptr<SqliteDb> SqliteDb::OpenLayered(const LayeredDatabase& layers) {
    const char* vfs = LayeredVfsName();
    // Null when the layered VFS is not available.
    if (!vfs) return nullptr;
    sqlite3* handle = nullptr;
    const int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(LayeredDatabaseUri(layers).c_str(), &handle, flags, vfs) != SQLITE_OK) {
        sqlite3_close(handle);
        return nullptr;
    }
    return FromHandle(handle);
}

std::unique_ptr<SqliteDb> SqliteDb::FromHandle(sqlite3* handle) {
    std::unique_ptr<SqliteDb> db(new SqliteDb(handle));
    // query_only refuses writes, even on the read-write in-memory connection that OpenImage makes.
    sqlite3_exec(handle, "PRAGMA query_only = 1", nullptr, nullptr, nullptr);
    // A sort larger than the page cache would otherwise spill into the
    // system's temporary folder: rows of a decrypted database on disk, and a
    // read that fails half way where that folder cannot be written.
    sqlite3_exec(handle, "PRAGMA temp_store = MEMORY", nullptr, nullptr, nullptr);
    // Reading the schema is the first access: it fails for a file that is not
    // a database, an encrypted one or a damaged header.
    SqliteStatement tables = db->Prepare("SELECT name FROM sqlite_master WHERE type = 'table'");
    // Returning null destroys `db`, whose destructor closes the handle.
    if (!tables.ok()) return nullptr;
    while (tables.Step()) db->tables_.insert(AsciiLower(tables.Text(0)));
    // Names are stored lowercased so that HasTable and ColumnsOf match any case; a step that fails
    // part way through the list also gives null.
    if (tables.failed()) return nullptr;
    return db;
}

SqliteDb::SqliteDb(sqlite3* handle) : handle_(handle) {}

SqliteDb::~SqliteDb() { sqlite3_close(handle_); }

SqliteStatement SqliteDb::Prepare(std::string_view sql) {
    // A refused or failing statement comes back empty: its Step returns false and every column
    // reads as absent.
    if (NamesForbiddenTable(sql)) return SqliteStatement();
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(handle_, sql.data(), static_cast<int>(sql.size()), &statement,
                           nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return SqliteStatement();
    }
    return SqliteStatement(statement);
}

bool SqliteDb::HasTable(const std::string& table) {
    // The table must exist and its name must not contain the forbidden one.
    return tables_.count(AsciiLower(table)) > 0 && !NamesForbiddenTable(table);
}

const std::set<std::string>& SqliteDb::ColumnsOf(const std::string& table) {
    const std::string key = AsciiLower(table);
    auto found = columns_.find(key);
    if (found != columns_.end()) return found->second;
    // The cache entry is made before the table check, so an absent table is cached as an empty set
    // and never looked up again.
    std::set<std::string>& columns = columns_[key];
    if (!HasTable(table)) return columns;
    // The name is quoted as an identifier with any inner double quote doubled, so a"b becomes
    // "a""b". Column 1 of table_info is each column's name.
    std::string quoted = "\"";
    for (char c : table) {
        quoted += c;
        if (c == '"') quoted += '"';
    }
    quoted += '"';
    SqliteStatement info = Prepare("PRAGMA table_info(" + quoted + ")");
    while (info.Step()) columns.insert(AsciiLower(info.Text(1)));
    return columns;
}

bool SqliteDb::HasColumn(const std::string& table, const std::string& column) {
    return ColumnsOf(table).count(AsciiLower(column)) > 0;
}

bool SqliteDb::HasColumns(const std::string& table, std::initializer_list<const char*> columns) {
    const std::set<std::string>& present = ColumnsOf(table);
    for (const char* column : columns) {
        if (present.count(AsciiLower(column)) == 0) return false;
    }
    return true;
}

// Missing columns become NULL in place, so the select list keeps one entry per requested column:
// {"date", "x"} with only date present gives "date, NULL".
std::string SqliteDb::ColumnsOrNull(const std::string& table,
                                    std::initializer_list<const char*> columns) {
    const std::set<std::string>& present = ColumnsOf(table);
    std::string list;
    for (const char* column : columns) {
        if (!list.empty()) list += ", ";
        list += present.count(AsciiLower(column)) ? column : "NULL";
    }
    return list;
}

// Only present columns are kept, each with `prefix` in front. With prefix "m." and both present,
// {"a", "b"} gives "COALESCE(m.a, m.b, NULL)"; with none present the result is "NULL". The closing
// NULL ends the list that each kept column leaves open with a comma.
std::string SqliteDb::CoalesceColumns(const std::string& table, std::initializer_list<const char*> columns,
                                      const std::string& prefix) {
    const std::set<std::string>& present = ColumnsOf(table);
    std::string list;
    for (const char* column : columns) {
        if (present.count(AsciiLower(column)) == 0) continue;
        list += prefix + column + ", ";
    }
    return list.empty() ? "NULL" : "COALESCE(" + list + "NULL)";
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(statement_); }

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : statement_(other.statement_), failed_(other.failed_), done_(other.done_) {
    // The source is emptied so that only one object finalizes the statement.
    other.statement_ = nullptr;
}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept {
    if (this != &other) {
        // The statement held before is finalized before the other's is taken over.
        sqlite3_finalize(statement_);
        statement_ = other.statement_;
        failed_ = other.failed_;
        done_ = other.done_;
        other.statement_ = nullptr;
    }
    return *this;
}

bool SqliteStatement::Step() {
    // Once a statement is done or has failed, Step returns false without calling SQLite again
    // until Reset. Any result other than a row or done marks the statement failed.
    if (!statement_ || failed_ || done_) return false;
    const int result = sqlite3_step(statement_);
    if (result == SQLITE_ROW) return true;
    if (result != SQLITE_DONE) failed_ = true;
    done_ = true;
    return false;
}

void SqliteStatement::Reset() {
    if (!statement_) return;
    sqlite3_reset(statement_);
    // Bindings are cleared too, so a reused statement never keeps an earlier value.
    sqlite3_clear_bindings(statement_);
    failed_ = false;
    done_ = false;
}

void SqliteStatement::Bind(int index, std::int64_t value) {
    if (statement_) sqlite3_bind_int64(statement_, index, value);
}

void SqliteStatement::Bind(int index, std::string_view text) {
    if (statement_) {
        // SQLITE_TRANSIENT has SQLite copy the text, so the view need not outlive this call.
        sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT);
    }
}

bool SqliteStatement::HasValue(int column) const {
    // A column index out of range reads as NULL, so the readers return their fallback.
    return statement_ && column >= 0 && column < sqlite3_column_count(statement_) &&
           sqlite3_column_type(statement_, column) != SQLITE_NULL;
}

bool SqliteStatement::IsNull(int column) const { return !HasValue(column); }

std::int64_t SqliteStatement::Int(int column, std::int64_t fallback) const {
    return HasValue(column) ? sqlite3_column_int64(statement_, column) : fallback;
}

double SqliteStatement::Real(int column, double fallback) const {
    return HasValue(column) ? sqlite3_column_double(statement_, column) : fallback;
}

std::optional<double> SqliteStatement::Number(int column) const {
    if (!HasValue(column)) return std::nullopt;
    // Integers and reals are read as doubles. Text counts only when strtod consumes all of it and
    // the value is finite: "12.5" gives 12.5, while "12 apples" and "inf" give nothing. Blobs give
    // nothing.
    switch (sqlite3_column_type(statement_, column)) {
        case SQLITE_INTEGER:
        case SQLITE_FLOAT: return sqlite3_column_double(statement_, column);
        case SQLITE_TEXT: {
            const std::string text(Bytes(column));
            char* end = nullptr;
            const double value = std::strtod(text.c_str(), &end);
            if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(value)) return std::nullopt;
            return value;
        }
        default: return std::nullopt;
    }
}

std::string_view SqliteStatement::Bytes(int column) const {
    if (!HasValue(column)) return std::string_view();
    // Blobs are read as blobs and everything else as text, so that a number
    // reads as its decimal text.
    const void* data = sqlite3_column_type(statement_, column) == SQLITE_BLOB
                           ? sqlite3_column_blob(statement_, column)
                           : static_cast<const void*>(sqlite3_column_text(statement_, column));
    const int size = sqlite3_column_bytes(statement_, column);
    // The view points into SQLite's buffer and holds only until the next Step or Reset, or the
    // statement's end; an empty value reads as an empty view.
    if (!data || size <= 0) return std::string_view();
    return std::string_view(static_cast<const char*>(data), static_cast<size_t>(size));
}

// The column's bytes passed through RepairUtf8, into an owned string.
std::string SqliteStatement::Text(int column) const { return RepairUtf8(Bytes(column)); }

std::vector<std::string> QueriesToRun(std::initializer_list<std::string> built) {
    std::vector<std::string> queries;
    // Builders return an empty string when their tables or columns are missing; those strings are
    // left out.
    for (const std::string& sql : built) {
        if (!sql.empty()) queries.push_back(sql);
    }
    return queries;
}

}  // namespace service

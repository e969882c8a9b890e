/*
 * Builds the carver's fixture databases and their ground truth through SQLite. FixtureDb starts
 * from a fresh file. Insert runs each INSERT and reads the stored row back into the inserted list,
 * and LiveRows later reads back every table that still exists. WriteTruth keeps the inserted rows
 * that no live row matches, and checks whether each one's record bytes still appear in the case's
 * files. That check rebuilds bytes from the ValueText strings ColumnText wrote, so the two formats
 * must stay in step.
 */
#include "fixture_db.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>

namespace carve_fixture {

namespace {

// SQLITE_ROW and SQLITE_DONE are the normal results of stepping a statement, so only other codes
// throw, labelled with the caller's text and SQLite's latest error message.
void Check(sqlite3* db, int status, const std::string& what) {
    if (status != SQLITE_OK && status != SQLITE_DONE && status != SQLITE_ROW) {
        throw std::runtime_error(what + ": " + sqlite3_errmsg(db));
    }
}

// Picks the format by each value's storage class, not its declared type: 42 gives "i:42", NULL
// gives "n", and the blob bytes 0x0a 0xff give "b:0aff". %.17g prints enough digits for stod to
// give back the same double.
ValueText ColumnText(sqlite3_stmt* statement, int column) {
    char number[40];
    switch (sqlite3_column_type(statement, column)) {
        case SQLITE_INTEGER:
            std::snprintf(number, sizeof number, "i:%lld", static_cast<long long>(sqlite3_column_int64(statement, column)));
            return number;
        case SQLITE_FLOAT:
            std::snprintf(number, sizeof number, "r:%.17g", sqlite3_column_double(statement, column));
            return number;
        case SQLITE_TEXT:
            return "t:" + std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
                                      static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
        case SQLITE_BLOB: {
            static const char kHex[] = "0123456789abcdef";
            const auto* bytes = static_cast<const unsigned char*>(sqlite3_column_blob(statement, column));
            std::string text = "b:";
            for (int i = 0; i < sqlite3_column_bytes(statement, column); ++i) {
                text += kHex[bytes[i] >> 4];
                text += kHex[bytes[i] & 15];
            }
            return text;
        }
        default: return "n";
    }
}

std::string JsonString(const std::string& text) {
    std::string json = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            json += '\\';
            json += static_cast<char>(c);
        } else if (c < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            json += escape;
        } else {
            json += static_cast<char>(c);
        }
    }
    return json + "\"";
}

// "UTF-16le" puts a zero byte after each character, and any other non-UTF-8 name puts it before,
// so "ab" becomes a 0 b 0 in UTF-16le.
std::string Encode(const std::string& text, const std::string& encoding) {
    if (encoding == "UTF-8") return text;
    std::string encoded;
    for (char c : text) {  // the cases write ASCII text only
        encoded += encoding == "UTF-16le" ? std::string{c, '\0'} : std::string{'\0', c};
    }
    return encoded;
}

// Writes the low `length` bytes, most significant first. A negative value keeps its two's
// complement, so BigEndian(-2, 2) gives 0xff 0xfe.
std::string BigEndian(std::int64_t value, int length) {
    std::string bytes;
    for (int i = length - 1; i >= 0; --i) bytes += static_cast<char>(static_cast<std::uint64_t>(value) >> (8 * i) & 0xff);
    return bytes;
}

// Uses the shortest width SQLite's record format allows. 200 is past the one-byte limit of 128 but
// fits two bytes, giving 0x00 0xc8, while -128 still fits one.
std::string IntegerBytes(std::int64_t value) {
    if (value == 0 || value == 1) return std::string();  // serial types 8 and 9
    for (int length : {1, 2, 3, 4, 6}) {
        const std::int64_t limit = std::int64_t{1} << (8 * length - 1);
        if (value >= -limit && value < limit) return BigEndian(value, length);
    }
    return BigEndian(value, 8);
}

// The ways a value may be stored: a whole REAL may be stored as an integer.
std::vector<std::string> StoredForms(const ValueText& value, const std::string& encoding) {
    if (value == "n") return {std::string()};
    const std::string body = value.substr(2);
    switch (value[0]) {
        case 'i': return {IntegerBytes(std::stoll(body))};
        case 'r': {
            const double real = std::stod(body);
            // A REAL is stored as its 8 IEEE bytes, most significant first, so the double's bits
            // are copied out unchanged.
            std::int64_t bits = 0;
            std::memcpy(&bits, &real, sizeof bits);
            std::vector<std::string> forms = {BigEndian(bits, 8)};
            if (real == static_cast<double>(static_cast<std::int64_t>(real))) {
                forms.push_back(IntegerBytes(static_cast<std::int64_t>(real)));
            }
            return forms;
        }
        case 't': return {Encode(body, encoding)};
        default: {
            std::string bytes;
            for (std::size_t i = 0; i + 1 < body.size(); i += 2) bytes += static_cast<char>(std::stoi(body.substr(i, 2), nullptr, 16));
            return {bytes};
        }
    }
}

// Builds every body the columns from the third on could have, one per combination of stored forms,
// so two whole REAL columns give four candidates. An empty body, from NULLs or too few columns,
// would match anywhere, so it never counts as surviving.
bool Survives(const Row& row, const std::string& encoding, const std::string& contents) {
    std::vector<std::string> bodies = {std::string()};
    for (std::size_t c = 2; c < row.values.size(); ++c) {
        std::vector<std::string> longer;
        for (const std::string& body : bodies) {
            for (const std::string& form : StoredForms(row.values[c], encoding)) longer.push_back(body + form);
        }
        bodies = longer;
    }
    for (const std::string& body : bodies) {
        if (!body.empty() && contents.find(body) != std::string::npos) return true;
    }
    return false;
}

std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

FixtureDb::FixtureDb(const std::string& path) {
    // An earlier run's database at `path` is deleted, so the case starts empty.
    std::remove(path.c_str());
    Check(db_, sqlite3_open(path.c_str(), &db_), "open " + path);
}

FixtureDb::~FixtureDb() { sqlite3_close(db_); }

void FixtureDb::Exec(const std::string& sql) { Check(db_, sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr), sql); }

// Must be called before closing: PERSIST_WAL keeps the -wal file, and NO_CKPT_ON_CLOSE skips the
// closing checkpoint, so the WAL frames are never copied into the main file.
void FixtureDb::KeepWalOnClose() {
    int persist = 1;
    Check(db_, sqlite3_file_control(db_, "main", SQLITE_FCNTL_PERSIST_WAL, &persist), "persist WAL");
    Check(db_, sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr), "no checkpoint on close");
}

std::vector<Row> FixtureDb::Query(const std::string& table, const std::string& where) {
    sqlite3_stmt* statement = nullptr;
    // Column 0 is the rowid, and the table's own columns start at 1. The table name is quoted, but
    // `where` is spliced in as raw SQL.
    const std::string sql = "SELECT rowid, * FROM \"" + table + "\"" + (where.empty() ? "" : " WHERE " + where);
    Check(db_, sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr), sql);
    std::vector<Row> rows;
    int status;
    while ((status = sqlite3_step(statement)) == SQLITE_ROW) {
        Row row;
        row.table = table;
        row.rowid = sqlite3_column_int64(statement, 0);
        for (int c = 1; c < sqlite3_column_count(statement); ++c) row.values.push_back(ColumnText(statement, c));
        rows.push_back(row);
    }
    // Finalizing before the check means a thrown error leaves no open statement. SQLITE_DONE after
    // the last row passes.
    sqlite3_finalize(statement);
    Check(db_, status, sql);
    return rows;
}

void FixtureDb::Insert(const std::string& table, const std::string& insert_sql, const std::string& marker) {
    Exec(insert_sql);
    // Reading the row back by rowid records the values as stored, after type affinity, rather than
    // as the INSERT text wrote them. Anything but exactly one row throws.
    std::vector<Row> rows = Query(table, "rowid = " + std::to_string(sqlite3_last_insert_rowid(db_)));
    if (rows.size() != 1) throw std::runtime_error("inserted row not found: " + insert_sql);
    rows[0].marker = marker;
    inserted_.push_back(rows[0]);
}

std::vector<Row> FixtureDb::LiveRows() {
    std::set<std::string> tables;
    // Only tables that held an inserted row are read, once each, in name order. A table dropped
    // since is skipped, because selecting from it would fail.
    for (const Row& row : inserted_) tables.insert(row.table);
    std::vector<Row> live;
    for (const std::string& table : tables) {
        sqlite3_stmt* statement = nullptr;
        const std::string exists = "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?";
        Check(db_, sqlite3_prepare_v2(db_, exists.c_str(), -1, &statement, nullptr), exists);
        sqlite3_bind_text(statement, 1, table.c_str(), -1, SQLITE_TRANSIENT);
        const bool present = sqlite3_step(statement) == SQLITE_ROW;
        sqlite3_finalize(statement);
        if (!present) continue;
        for (Row& row : Query(table, "")) live.push_back(row);
    }
    return live;
}

void WriteTruth(const std::vector<Row>& inserted, const std::vector<Row>& live, const std::vector<std::string>& files,
                const std::string& encoding, const std::string& truth_path) {
    std::set<std::pair<std::string, std::vector<ValueText>>> live_rows;
    // Keying on table, rowid and values together means a row updated in place, or a rowid reused
    // with other values, still counts as deleted.
    for (const Row& row : live) live_rows.insert({row.table + "#" + std::to_string(row.rowid), row.values});
    std::string contents;
    for (const std::string& file : files) contents += ReadWhole(file);
    std::string json = "{\"encoding\": " + JsonString(encoding) + ", \"deleted\": [";
    bool first = true;
    for (const Row& row : inserted) {
        if (live_rows.count({row.table + "#" + std::to_string(row.rowid), row.values})) continue;
        const bool survives = Survives(row, encoding, contents);
        json += first ? "\n  " : ",\n  ";
        first = false;
        json += "{\"table\": " + JsonString(row.table) + ", \"rowid\": " + std::to_string(row.rowid) +
                ", \"survives\": " + (survives ? "true" : "false") + ", \"values\": [";
        // The marker is left out; values are the ValueText strings in column order, without the
        // rowid.
        for (std::size_t i = 0; i < row.values.size(); ++i) json += (i ? ", " : "") + JsonString(row.values[i]);
        json += "]}";
    }
    json += "\n]}\n";
    std::ofstream out(truth_path, std::ios::binary | std::ios::trunc);
    out << json;
    if (!out) throw std::runtime_error("cannot write " + truth_path);
}

}  // namespace carve_fixture

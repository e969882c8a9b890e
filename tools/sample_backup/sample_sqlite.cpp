#include "sample_sqlite.h"

#include <sqlite3.h>

#include <stdexcept>

namespace sample {
namespace {

void Check(sqlite3* db, int result, std::string_view what) {
    if (result != SQLITE_OK && result != SQLITE_DONE && result != SQLITE_ROW) {
        throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
    }
}

}  // namespace

SampleStatement::SampleStatement(sqlite3* db, std::string_view sql) : db_(db) {
    Check(db_, sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &statement_, nullptr), sql);
}

SampleStatement::~SampleStatement() { sqlite3_finalize(statement_); }

void SampleStatement::Bind(int index, Null) { sqlite3_bind_null(statement_, index); }

void SampleStatement::Bind(int index, std::int64_t value) { sqlite3_bind_int64(statement_, index, value); }

void SampleStatement::Bind(int index, double value) { sqlite3_bind_double(statement_, index, value); }

void SampleStatement::Bind(int index, std::string_view text) {
    sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

void SampleStatement::Bind(int index, Blob blob) {
    sqlite3_bind_blob(statement_, index, blob.bytes.data(), static_cast<int>(blob.bytes.size()),
                      SQLITE_TRANSIENT);
}

void SampleStatement::Bind(int index, TextOrNull text) {
    if (text.text.empty()) {
        sqlite3_bind_null(statement_, index);
    } else {
        Bind(index, text.text);
    }
}

std::int64_t SampleStatement::StepForInt() {
    const int result = sqlite3_step(statement_);
    const std::int64_t value = result == SQLITE_ROW ? sqlite3_column_int64(statement_, 0) : -1;
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
    Check(db_, result, "query");
    return value;
}

void SampleStatement::Step() {
    const int result = sqlite3_step(statement_);
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
    Check(db_, result, "step");
}

SampleDb::SampleDb(const std::string& path) {
    // The salts of a -wal header come from SQLite's random numbers; a fixed
    // seed makes the same sample backup byte for byte.
    sqlite3_test_control(SQLITE_TESTCTRL_PRNG_SEED, 20240601, nullptr);
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        throw std::runtime_error("cannot create " + path + ": " + message);
    }
    // Nothing is ever synced to the disk: a sample is written again rather
    // than recovered, and the syncs would dominate the time it takes.
    Exec("PRAGMA synchronous = OFF");
    Exec("PRAGMA journal_mode = WAL");
    Exec("PRAGMA wal_autocheckpoint = 0");
}

SampleDb::~SampleDb() { sqlite3_close(db_); }

void SampleDb::Exec(std::string_view sql) {
    char* error = nullptr;
    const std::string text(sql);
    if (sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw std::runtime_error(message + " in: " + text.substr(0, 200));
    }
}

std::unique_ptr<SampleStatement> SampleDb::Prepare(std::string_view sql) {
    return std::make_unique<SampleStatement>(db_, sql);
}

std::int64_t SampleDb::LastRowId() const { return sqlite3_last_insert_rowid(db_); }

void SampleDb::StartWalOnlyRows() {
    Exec("PRAGMA wal_checkpoint(TRUNCATE)");
    int previous = 0;
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, &previous);
    wal_only_ = true;
}

}  // namespace sample

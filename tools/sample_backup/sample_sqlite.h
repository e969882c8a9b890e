// Writing the databases of a sample backup: a connection in WAL mode like
// the device's, statements with positional binding, and the option to close
// without checkpointing so that the last rows stay only in the -wal file.
#ifndef QUILLORY_SAMPLE_SQLITE_H
#define QUILLORY_SAMPLE_SQLITE_H

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace sample {

// A NULL for Insert/Run arguments.
struct Null {};
// Text that is stored as NULL when it is empty.
struct TextOrNull {
    std::string_view text;
};
// Bytes stored as a BLOB.
struct Blob {
    std::string_view bytes;
};

class SampleStatement {
public:
    SampleStatement(sqlite3* db, std::string_view sql);
    ~SampleStatement();
    SampleStatement(const SampleStatement&) = delete;
    SampleStatement& operator=(const SampleStatement&) = delete;

    // Binds the values in order, runs the statement once and resets it.
    template <typename... Values>
    void Run(const Values&... values) {
        int index = 1;
        (Bind(index++, values), ...);
        Step();
    }

    // Binds the values, runs the statement and returns the first column of
    // its first row, or -1 when it gives no row.
    template <typename... Values>
    std::int64_t QueryInt(const Values&... values) {
        int index = 1;
        (Bind(index++, values), ...);
        return StepForInt();
    }

private:
    std::int64_t StepForInt();
    void Bind(int index, Null);
    void Bind(int index, std::int64_t value);
    void Bind(int index, int value) { Bind(index, static_cast<std::int64_t>(value)); }
    void Bind(int index, double value);
    // Text is stored as given, also when it is not valid UTF-8.
    void Bind(int index, std::string_view text);
    void Bind(int index, const std::string& text) { Bind(index, std::string_view(text)); }
    void Bind(int index, const char* text) { Bind(index, std::string_view(text)); }
    void Bind(int index, Blob blob);
    void Bind(int index, TextOrNull text);
    // A value that may be missing: NULL when it is.
    template <typename T>
    void Bind(int index, const std::optional<T>& value) {
        if (value) {
            Bind(index, *value);
        } else {
            Bind(index, Null{});
        }
    }
    void Step();

    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
};

class SampleDb {
public:
    // Creates a new database file in WAL mode. Throws std::runtime_error on
    // any SQLite failure: the builder has no partial results worth keeping.
    explicit SampleDb(const std::string& path);
    ~SampleDb();
    SampleDb(const SampleDb&) = delete;
    SampleDb& operator=(const SampleDb&) = delete;

    void Exec(std::string_view sql);
    std::unique_ptr<SampleStatement> Prepare(std::string_view sql);
    std::int64_t LastRowId() const;

    // Moves everything written so far into the main file; rows written after
    // this stay in the -wal file, which is kept when the database closes.
    void StartWalOnlyRows();
    bool has_wal_only_rows() const { return wal_only_; }

private:
    sqlite3* db_ = nullptr;
    bool wal_only_ = false;
};

}  // namespace sample

#endif

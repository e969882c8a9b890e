/*
 * Damages the stored files of a backup folder in place. Whole-file reads and writes are the basis
 * for truncating and scrambling a file. Stored and StoredDb turn a domain and path into the file
 * names a backup uses. ChangeDatabase and ReplaceDatabase act on a database together with its
 * -wal. ChangeDatabase never opens the stored file itself: it copies the file and its -wal into a
 * scratch folder beside it, runs the SQL there and copies the results back, and the scratch
 * folder's destructor removes that folder whether the call returns or throws.
 */
#include "file_damage.h"

#include "backup_writer.h"

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

namespace corrupt {

namespace fs = std::filesystem;

// A missing or unreadable file gives an empty string, so later steps treat it as an empty file.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The id is BackupWriter::FileId's hex SHA-1. When nested, its first two characters name the
// subfolder, so an id starting "ab" is stored as folder/ab/ab….
std::string Stored(const std::string& folder, const std::string& domain, const std::string& path, bool nested) {
    const std::string id = sample::BackupWriter::FileId(domain, path);
    return folder + "/" + (nested ? id.substr(0, 2) + "/" : "") + id;
}

// The kept length is rounded down: a 10-byte file at fraction 0.25 keeps 2 bytes. A fraction of 1
// or more keeps the whole file, because substr clamps the count.
void Truncate(const std::string& path, double fraction) {
    const std::string bytes = ReadFile(path);
    WriteFile(path, bytes.substr(0, static_cast<size_t>(static_cast<double>(bytes.size()) * fraction)));
}

// A size at or past the end keeps every byte, since substr clamps the count.
void TruncateTo(const std::string& path, std::size_t size) {
    const std::string bytes = ReadFile(path);
    WriteFile(path, bytes.substr(0, size));
}

// Each byte costs one Next() call, and only its low eight bits are kept.
std::string RandomBytes(sample::SampleRandom& random, std::size_t count) {
    std::string bytes(count, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random.Next() & 0xFF);
    return bytes;
}

// The file keeps its length, so only its contents become random.
void ScrambleFile(const std::string& path, sample::SampleRandom& random) {
    WriteFile(path, RandomBytes(random, ReadFile(path).size()));
}

StoredDatabase StoredDb(const std::string& folder, const std::string& domain, const std::string& path,
                        bool nested) {
    // "-wal" is added to the path before hashing, so the -wal is stored under its own unrelated id
    // rather than beside the database file.
    return {Stored(folder, domain, path, nested), Stored(folder, domain, path + "-wal", nested)};
}

namespace {

struct DatabaseCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};

// Any result other than SQLITE_OK becomes a runtime_error carrying `what` and SQLite's latest
// message for db.
void Check(sqlite3* db, int result, const std::string& what) {
    if (result != SQLITE_OK) throw std::runtime_error(what + ": " + sqlite3_errmsg(db));
}

// The target is removed first. A missing or empty `from` therefore leaves no `to` at all rather
// than a stale one, and copy_file never meets an existing target.
void CopyIfPresent(const std::string& from, const std::string& to) {
    std::error_code ignored;
    fs::remove(to, ignored);
    if (!from.empty() && fs::exists(from)) fs::copy_file(from, to);
}

// A folder beside a stored file, removed with its contents at the end.
class ScratchFolder {
public:
    // The folder is the stored file's path plus ".scratch", so it sits in the same backup folder
    // as the file it works on.
    explicit ScratchFolder(const std::string& beside) : path_(beside + ".scratch") { fs::create_directory(path_); }
    ~ScratchFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    // Joins a name onto the scratch folder's path.
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

}  // namespace

void ChangeDatabase(const StoredDatabase& stored, const std::string& sql) {
    const ScratchFolder scratch(stored.file);
    const std::string copy = scratch / "db";
    // This is decided before anything is copied. A -wal that is named but absent on disk counts as
    // none, and then only the main file makes the round trip.
    const bool has_wal = !stored.wal.empty() && fs::exists(stored.wal);
    CopyIfPresent(stored.file, copy);
    if (has_wal) CopyIfPresent(stored.wal, copy + "-wal");
    {
        sqlite3* opened = nullptr;
        // The connection opens read-write without create, so a missing copy makes the open fail
        // instead of producing a new empty database.
        const int result = sqlite3_open_v2(copy.c_str(), &opened, SQLITE_OPEN_READWRITE, nullptr);
        // The handle is owned before Check runs, so it is closed even when the open failed and
        // Check throws.
        std::unique_ptr<sqlite3, DatabaseCloser> db(opened);
        Check(db.get(), result, "cannot open " + stored.file);
        // Closing would otherwise move the -wal's rows into the file and
        // delete it, rewriting more than the change means to.
        if (has_wal) Check(db.get(), sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr), copy);
        // `sql` may hold several statements; sqlite3_exec runs them in order and stops at the
        // first error.
        Check(db.get(), sqlite3_exec(db.get(), sql.c_str(), nullptr, nullptr, nullptr), stored.file + ": " + sql);
    }
    // This runs only after the inner block has closed the connection, so the copies hold
    // everything SQLite wrote. With a -wal the change stays in the copied -wal; without one it is
    // in the file itself.
    CopyIfPresent(copy, stored.file);
    if (has_wal) CopyIfPresent(copy + "-wal", stored.wal);
}

// CopyIfPresent deletes each target first. If the replacement has no -wal, by empty name or
// missing file, the stored -wal is removed and nothing takes its place.
void ReplaceDatabase(const StoredDatabase& stored, const StoredDatabase& replacement) {
    CopyIfPresent(replacement.file, stored.file);
    CopyIfPresent(replacement.wal, stored.wal);
}

}  // namespace corrupt

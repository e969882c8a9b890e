/*
 * Gives SQLite a read-only file system whose one file is a LayeredDatabase. LayeredDatabaseUri
 * puts the database's address, in decimal, into a URI parameter. Open parses it back into the
 * LayeredFile that SQLite allocates with szOsFile bytes, and the io methods read through it.
 * Writes, truncation and deletion are refused, locks and syncs succeed doing nothing, and
 * randomness, sleep, time and last error come from the default file system. RegisteredVfs builds
 * and registers the file system on its first call only.
 */
#include "service/sqlite_layered_vfs.h"

#include "service/layered_database.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace service {
namespace {

constexpr char kVfsName[] = "quillory-layered";
// The URI parameter that carries the database's address: only this file
// builds such a URI, for a database it is handed.
constexpr char kDatabaseParameter[] = "layers";

// SQLite hands back the sqlite3_file it allocated, so base must stay first for the cast in
// DatabaseOf to reach database.
struct LayeredFile {
    sqlite3_file base;
    const LayeredDatabase* database;
};

const LayeredDatabase& DatabaseOf(sqlite3_file* file) { return *reinterpret_cast<LayeredFile*>(file)->database; }

int Close(sqlite3_file*) { return SQLITE_OK; }

int Read(sqlite3_file* file, void* out, int amount, sqlite3_int64 offset) {
    const LayeredDatabase& database = DatabaseOf(file);
    if (amount < 0 || offset < 0) return SQLITE_IOERR_READ;
    const auto begin = static_cast<std::uint64_t>(offset);
    const auto length = static_cast<std::size_t>(amount);
    char* bytes = static_cast<char*>(out);
    // The test is written as a subtraction so begin + length cannot overflow. Example: for a
    // 10000-byte database and 4096 bytes asked at 8192, held is 1808; those bytes are copied, the
    // other 2288 are zeroed and a short read is reported.
    if (begin >= database.size() || length > database.size() - begin) {
        // SQLite asks past the end of a file and expects zeros there.
        const std::size_t held = begin >= database.size() ? 0 : static_cast<std::size_t>(database.size() - begin);
        if (held > 0 && !database.Read(begin, held, bytes)) return SQLITE_IOERR_READ;
        std::memset(bytes + held, 0, length - held);
        return SQLITE_IOERR_SHORT_READ;
    }
    return database.Read(begin, length, bytes) ? SQLITE_OK : SQLITE_IOERR_READ;
}

int Write(sqlite3_file*, const void*, int, sqlite3_int64) { return SQLITE_READONLY; }
int Truncate(sqlite3_file*, sqlite3_int64) { return SQLITE_READONLY; }
int Sync(sqlite3_file*, int) { return SQLITE_OK; }

int FileSize(sqlite3_file* file, sqlite3_int64* size) {
    *size = static_cast<sqlite3_int64>(DatabaseOf(file).size());
    return SQLITE_OK;
}

int Lock(sqlite3_file*, int) { return SQLITE_OK; }
int Unlock(sqlite3_file*, int) { return SQLITE_OK; }

int CheckReservedLock(sqlite3_file*, int* reserved) {
    *reserved = 0;
    return SQLITE_OK;
}

int FileControl(sqlite3_file*, int, void*) { return SQLITE_NOTFOUND; }
int SectorSize(sqlite3_file*) { return 0; }
// Immutable: SQLite takes no locks and looks for no journal or log beside it.
int DeviceCharacteristics(sqlite3_file*) { return SQLITE_IOCAP_IMMUTABLE; }

const sqlite3_io_methods kFileMethods = {
    1,  // no shared memory, no memory mapping
    Close, Read, Write, Truncate, Sync, FileSize, Lock, Unlock, CheckReservedLock, FileControl, SectorSize,
    DeviceCharacteristics,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

// Only the main database opens; with temporary storage kept in memory SQLite
// asks for no other file, and none is written for it anywhere.
int Open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* out_flags) {
    // Cleared before any failure, because SQLite calls no xClose on a file whose pMethods is null.
    file->pMethods = nullptr;
    // A temporary file without a name, any file but the main database, and any request to write or
    // create are refused.
    if (!name || !(flags & SQLITE_OPEN_MAIN_DB) || (flags & (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE))) {
        return SQLITE_CANTOPEN;
    }
    const char* address = sqlite3_uri_parameter(name, kDatabaseParameter);
    if (!address) return SQLITE_CANTOPEN;
    // This is the decimal address that LayeredDatabaseUri wrote. 0, which is also what strtoull
    // gives when there are no digits, is refused.
    const auto value = static_cast<std::uintptr_t>(std::strtoull(address, nullptr, 10));
    if (value == 0) return SQLITE_CANTOPEN;
    auto* layered = reinterpret_cast<LayeredFile*>(file);
    layered->database = reinterpret_cast<const LayeredDatabase*>(value);
    file->pMethods = &kFileMethods;
    if (out_flags) *out_flags = SQLITE_OPEN_READONLY;
    return SQLITE_OK;
}

int Delete(sqlite3_vfs*, const char*, int) { return SQLITE_IOERR_DELETE; }

// Every name reads as absent, so SQLite finds no journal or WAL when it checks for one.
int Access(sqlite3_vfs*, const char*, int, int* result) {
    *result = 0;  // no journal, no log: nothing but the database exists
    return SQLITE_OK;
}

int FullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    sqlite3_snprintf(size, out, "%s", name);
    return SQLITE_OK;
}

// What has nothing to do with files is the system's own file system's.
sqlite3_vfs* System() { return sqlite3_vfs_find(nullptr); }
int Randomness(sqlite3_vfs*, int size, char* out) { return System()->xRandomness(System(), size, out); }
int Sleep(sqlite3_vfs*, int microseconds) { return System()->xSleep(System(), microseconds); }
int CurrentTime(sqlite3_vfs*, double* now) { return System()->xCurrentTime(System(), now); }
int GetLastError(sqlite3_vfs*, int size, char* out) { return System()->xGetLastError(System(), size, out); }

// The result is the Julian day in milliseconds; when the integer call is missing, days are scaled
// instead: 1.5 days gives 129600000.
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* now) {
    sqlite3_vfs* system = System();
    if (system->iVersion >= 2 && system->xCurrentTimeInt64) return system->xCurrentTimeInt64(system, now);
    double days = 0;
    const int result = system->xCurrentTime(system, &days);
    *now = static_cast<sqlite3_int64>(days * 86400000.0);
    return result;
}

sqlite3_vfs* RegisteredVfs() {
    // A function-local static, so the struct is built once even with concurrent first calls. The
    // registration below likewise runs once, and a failure makes every later call return null.
    static sqlite3_vfs vfs = [] {
        sqlite3_vfs layered{};
        layered.iVersion = 2;
        layered.szOsFile = sizeof(LayeredFile);
        // Path buffers get the default file system's size, but no less than 512.
        layered.mxPathname = std::max(System() ? System()->mxPathname : 0, 512);
        layered.zName = kVfsName;
        layered.xOpen = Open;
        layered.xDelete = Delete;
        layered.xAccess = Access;
        layered.xFullPathname = FullPathname;
        layered.xRandomness = Randomness;
        layered.xSleep = Sleep;
        layered.xCurrentTime = CurrentTime;
        layered.xGetLastError = GetLastError;
        layered.xCurrentTimeInt64 = CurrentTimeInt64;
        return layered;
    }();
    static const bool registered = sqlite3_vfs_register(&vfs, /*makeDflt=*/0) == SQLITE_OK;
    return registered ? &vfs : nullptr;
}

}  // namespace

const char* LayeredVfsName() { return RegisteredVfs() ? kVfsName : nullptr; }

// The object's address goes into the URI as a decimal number, and the connection reads through
// that address, so the object must not move or die while it is open.
std::string LayeredDatabaseUri(const LayeredDatabase& database) {
    return std::string("file:layered?") + kDatabaseParameter + "=" +
           std::to_string(reinterpret_cast<std::uintptr_t>(&database));
}

}  // namespace service

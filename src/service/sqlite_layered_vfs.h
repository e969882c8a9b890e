// The file system through which SQLite reads a LayeredDatabase: it opens
// nothing but the database itself, reads its pages from their layers and
// refuses every write. It is registered with SQLite once, on first use, and
// never becomes SQLite's default.
#ifndef QUILLORY_SERVICE_SQLITE_LAYERED_VFS_H
#define QUILLORY_SERVICE_SQLITE_LAYERED_VFS_H

#include <string>

namespace service {

class LayeredDatabase;

// The file system's name, for sqlite3_open_v2.
const char* LayeredVfsName();

// The URI that opens `database` through that file system; the database must
// outlive the connection.
std::string LayeredDatabaseUri(const LayeredDatabase& database);

}  // namespace service

#endif

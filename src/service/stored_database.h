// Opens a SQLite database stored in a backup without ever writing into the
// backup folder. Without a -wal the stored file is opened immutable; with
// one, the database is rebuilt with the log's pages in an unnamed file and
// read from there, so that rows living only in the WAL come back.
#ifndef QUILLORY_SERVICE_STORED_DATABASE_H
#define QUILLORY_SERVICE_STORED_DATABASE_H

#include "service/database_image.h"
#include "service/sqlite_db.h"

#include <memory>
#include <string>

namespace service {

class BackupKeys;
class PrivateTempFolder;
struct ManifestFile;

// An open database and the image it may read from.
class StoredDatabase {
public:
    // `wal_path` empty: no -wal. `temp` holds the image when it is too
    // large to keep in memory.
    static std::unique_ptr<StoredDatabase> Open(const std::string& main_path,
                                                const std::string& wal_path,
                                                PrivateTempFolder* temp);
    // A database of an encrypted backup: the stored file, and its -wal when
    // given, decrypted into an image.
    static std::unique_ptr<StoredDatabase> OpenDecrypted(const BackupKeys& keys, const ManifestFile& main,
                                                         const ManifestFile* wal, PrivateTempFolder* temp);
    StoredDatabase(const StoredDatabase&) = delete;
    StoredDatabase& operator=(const StoredDatabase&) = delete;

    SqliteDb& db() { return *db_; }

private:
    StoredDatabase() = default;
    // Opens the database the image holds.
    static std::unique_ptr<StoredDatabase> FromImage(std::unique_ptr<DatabaseImage> image);

    std::unique_ptr<DatabaseImage> image_;  // outlives db_, which reads it
    std::unique_ptr<SqliteDb> db_;
};

}  // namespace service

#endif

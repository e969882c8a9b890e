// Opens a SQLite database stored in a backup without ever writing into the
// backup folder. Without a -wal the stored file is opened immutable; with
// one, it is read in place with the log's committed pages laid over its own,
// so that rows living only in the WAL come back. A database of an encrypted
// backup is decrypted into an image first.
#ifndef QUILLORY_SERVICE_STORED_DATABASE_H
#define QUILLORY_SERVICE_STORED_DATABASE_H

#include "service/database_image.h"
#include "service/layered_database.h"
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
    // `wal_path` empty: no -wal.
    static std::unique_ptr<StoredDatabase> Open(const std::string& main_path, const std::string& wal_path);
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

    // Whichever db_ reads outlives it.
    std::unique_ptr<DatabaseImage> image_;
    std::unique_ptr<LayeredDatabase> layers_;
    std::unique_ptr<SqliteDb> db_;
};

}  // namespace service

#endif

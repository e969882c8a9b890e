// Opens a SQLite database stored in a backup without ever writing into the
// backup folder. Without a -wal the stored file is opened immutable; with one,
// both files are copied into the private temporary folder and the copy is
// opened, so that rows living only in the WAL come back.
#ifndef QUILLORY_SERVICE_STORED_DATABASE_H
#define QUILLORY_SERVICE_STORED_DATABASE_H

#include "service/sqlite_db.h"

#include <memory>
#include <string>

namespace service {

class BackupKeys;
class PrivateTempFolder;
struct ManifestFile;

// An open database and the copies it reads from, removed when it closes.
class StoredDatabase {
public:
    // `wal_path` empty: no -wal. `copy_name` names the copy in `temp`.
    static std::unique_ptr<StoredDatabase> Open(const std::string& main_path,
                                                const std::string& wal_path,
                                                PrivateTempFolder* temp,
                                                const std::string& copy_name);
    // A database of an encrypted backup: the stored file, and its -wal when
    // given, decrypted into `temp` and the copy opened.
    static std::unique_ptr<StoredDatabase> OpenDecrypted(const BackupKeys& keys, const ManifestFile& main,
                                                         const ManifestFile* wal, PrivateTempFolder* temp,
                                                         const std::string& copy_name);
    ~StoredDatabase();
    StoredDatabase(const StoredDatabase&) = delete;
    StoredDatabase& operator=(const StoredDatabase&) = delete;

    SqliteDb& db() { return *db_; }

private:
    StoredDatabase() = default;
    void RemoveCopies();

    std::unique_ptr<SqliteDb> db_;
    std::string copy_path_;  // empty when the stored file is read in place
};

}  // namespace service

#endif

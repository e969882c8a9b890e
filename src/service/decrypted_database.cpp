// Databases of encrypted backups are read from decrypted copies in the
// private folder (mode 0700); each copy goes when its database closes.
#include "service/decrypted_file.h"
#include "service/private_temp_folder.h"
#include "service/stored_database.h"

#include <cstdio>

namespace service {

std::unique_ptr<StoredDatabase> StoredDatabase::OpenDecrypted(const BackupKeys& keys, const ManifestFile& main,
                                                              const ManifestFile* wal, PrivateTempFolder* temp,
                                                              const std::string& copy_name) {
    if (!temp) return nullptr;
    std::unique_ptr<StoredDatabase> stored(new StoredDatabase());
    stored->copy_path_ = temp->path() + "/" + copy_name;
    stored->RemoveCopies();
    if (!DecryptStoredFileTo(keys, main, stored->copy_path_)) return nullptr;
    if (wal && !DecryptStoredFileTo(keys, *wal, stored->copy_path_ + "-wal")) return nullptr;
    // Nothing else writes the copy, so without a -wal it can be read as
    // immutable: no locks, no side files.
    stored->db_ = SqliteDb::Open(stored->copy_path_, wal ? SqliteDb::Mode::kReplayWal : SqliteDb::Mode::kImmutable);
    if (!stored->db_) return nullptr;
#ifndef _WIN32
    // An immutable copy is read through the descriptor SQLite opened and
    // needs its name no more. Without one, nothing of it outlives the
    // process, however the process ends. A copy with a -wal keeps its name
    // (SQLite finds the log by it) for the short read of its kind.
    if (!wal && std::remove(stored->copy_path_.c_str()) == 0) stored->copy_path_.clear();
#endif
    return stored;
}

}  // namespace service

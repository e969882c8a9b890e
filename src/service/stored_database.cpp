#include "service/stored_database.h"

#include "service/private_temp_folder.h"
#include "service/stored_file.h"

#include <cstdio>

namespace service {

std::unique_ptr<StoredDatabase> StoredDatabase::Open(const std::string& main_path,
                                                     const std::string& wal_path,
                                                     PrivateTempFolder* temp,
                                                     const std::string& copy_name) {
    if (!IsRegularFile(main_path)) return nullptr;
    std::unique_ptr<StoredDatabase> stored(new StoredDatabase());
    if (wal_path.empty() || !temp) {
        stored->db_ = SqliteDb::Open(main_path, SqliteDb::Mode::kImmutable);
    } else {
        stored->copy_path_ = temp->path() + "/" + copy_name;
        // A copy left by an earlier read of the same database is replaced.
        stored->RemoveCopies();
        if (!CopyRegularFile(main_path, stored->copy_path_) ||
            !CopyRegularFile(wal_path, stored->copy_path_ + "-wal")) {
            return nullptr;  // the destructor removes what was copied
        }
        stored->db_ = SqliteDb::Open(stored->copy_path_, SqliteDb::Mode::kReplayWal);
    }
    if (!stored->db_) return nullptr;
    return stored;
}

StoredDatabase::~StoredDatabase() {
    db_.reset();
    RemoveCopies();
}

void StoredDatabase::RemoveCopies() {
    if (copy_path_.empty()) return;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        std::remove((copy_path_ + suffix).c_str());
    }
}

}  // namespace service

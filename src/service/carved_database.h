// Carves a database stored in a backup: the stored file and its -wal and
// -journal when the backup holds them, decrypted first in an encrypted
// backup. The bytes go to the carver, never to the SQLite library, whose
// opening of a database could checkpoint the log and lose the old frames.
#ifndef QUILLORY_SERVICE_CARVED_DATABASE_H
#define QUILLORY_SERVICE_CARVED_DATABASE_H

#include "service/backup_paths.h"
#include "service/backup_source.h"
#include "service/record_carver.h"

#include <atomic>
#include <string>

namespace service {

// False when the backup holds no such database, it cannot be read, or
// `stop` was set; the report is then empty.
bool CarveStoredDatabase(BackupSource& backup, const std::string& domain, const std::string& relative_path,
                         const std::atomic<bool>* stop, sqlite::CarveReport* report);
inline bool CarveStoredDatabase(BackupSource& backup, const StoredPath& where, const std::atomic<bool>* stop,
                                sqlite::CarveReport* report) {
    return CarveStoredDatabase(backup, where.domain, where.relative_path, stop, report);
}

inline bool StopAsked(const std::atomic<bool>* stop) { return stop && stop->load(std::memory_order_relaxed); }

}  // namespace service

#endif

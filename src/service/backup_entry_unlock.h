// The work behind the entry points for encrypted backups, on the private
// part of an entry (null when the entry is not one of the service's).
#ifndef QUILLORY_SERVICE_BACKUP_ENTRY_UNLOCK_H
#define QUILLORY_SERVICE_BACKUP_ENTRY_UNLOCK_H

#include <cstdio>

struct BackupPrivate;

// A BackupUnlockResult.
int UnlockBackupEntry(BackupPrivate* backup, const char* password);
// Stops an unlock of the backup under way, or the next one to start.
void CancelBackupEntryUnlock(BackupPrivate* backup);
std::FILE* OpenBackupEntryFile(BackupPrivate* backup, const char* path);

#endif

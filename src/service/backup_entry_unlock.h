// The work behind the entry points for encrypted backups, on the private
// part of an entry (null when the entry is not one of the service's).
#ifndef QUILLORY_SERVICE_BACKUP_ENTRY_UNLOCK_H
#define QUILLORY_SERVICE_BACKUP_ENTRY_UNLOCK_H

#include <cstdio>

struct BackupPrivate;

// A BackupUnlockResult.
int UnlockBackupEntry(BackupPrivate* backup, const char* password);
std::FILE* OpenBackupEntryFile(BackupPrivate* backup, const char* path);

#endif

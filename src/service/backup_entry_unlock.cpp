#include "service/backup_entry_unlock.h"

#include "service/backup_private.h"

int UnlockBackupEntry(BackupPrivate* backup, const char* password) {
    if (!backup || !backup->source.info().readable) return kBackupUnreadable;
    try {
        if (!password) {
            if (!backup->source.info().encrypted) return kBackupNotEncrypted;
            return backup->source.locked() ? kBackupLocked : kBackupUnlocked;
        }
        // A cancel asked for while this waits for a read of the backup under
        // way counts too.
        service::CancelSwitch::Run run(backup->unlock_cancel);
        std::lock_guard<std::mutex> hold(backup->reading);
        switch (backup->source.Unlock(password, backup->unlock_cancel.flag())) {
            case service::UnlockOutcome::kUnlocked: return kBackupUnlocked;
            case service::UnlockOutcome::kWrongPassword: return kBackupWrongPassword;
            case service::UnlockOutcome::kNotEncrypted: return kBackupNotEncrypted;
            case service::UnlockOutcome::kCancelled: return kBackupUnlockCancelled;
            case service::UnlockOutcome::kUnreadable: break;
        }
    } catch (...) {
        // Out of memory: nothing was unlocked.
    }
    return kBackupUnreadable;
}

void CancelBackupEntryUnlock(BackupPrivate* backup) {
    if (backup) backup->unlock_cancel.Cancel();
}

std::FILE* OpenBackupEntryFile(BackupPrivate* backup, const char* path) {
    if (!backup || !path) return nullptr;
    try {
        return backup->source.OpenStoredFile(path);
    } catch (...) {
        return nullptr;
    }
}

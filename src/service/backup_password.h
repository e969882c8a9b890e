// Unlocking an encrypted backup with its password: the keybag and the
// Manifest.db key come from Manifest.plist.
#ifndef QUILLORY_SERVICE_BACKUP_PASSWORD_H
#define QUILLORY_SERVICE_BACKUP_PASSWORD_H

#include "service/backup_keys.h"

#include <atomic>
#include <memory>
#include <string>
#include <string_view>

namespace service {

struct UnlockedBackup {
    std::unique_ptr<BackupKeys> keys;
    // ManifestKey: the class and wrapped key of Manifest.db; empty when the
    // backup's Manifest.db is not encrypted (older backups).
    std::string manifest_key;
};

// kNotEncrypted when Manifest.plist says so; kUnreadable when it, its
// keybag or its Manifest.db key cannot be read or unwrapped.
UnlockOutcome UnlockWithPassword(const std::string& folder, std::string_view password, UnlockedBackup* unlocked,
                                 const std::atomic<bool>* cancel = nullptr);

}  // namespace service

#endif

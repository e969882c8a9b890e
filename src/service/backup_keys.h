// The class keys of an unlocked backup. Every stored file's key, and the key
// of Manifest.db, is wrapped by one of them, so they live as long as the
// backup is read; they are wiped when it goes.
#ifndef QUILLORY_SERVICE_BACKUP_KEYS_H
#define QUILLORY_SERVICE_BACKUP_KEYS_H

#include "service/keybag.h"
#include "service/secure_bytes.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string_view>

namespace service {

enum class UnlockOutcome { kUnlocked, kWrongPassword, kNotEncrypted, kUnreadable, kCancelled };

class BackupKeys {
public:
    // Derives the password's key and unwraps with it every class key that
    // it wraps. A wrong password fails the unwrap's integrity check; a
    // keybag without such keys is unreadable. Setting `cancel` stops the
    // derivation (kCancelled).
    static UnlockOutcome Unlock(const Keybag& keybag, std::string_view password, std::unique_ptr<BackupKeys>* keys,
                                const std::atomic<bool>* cancel = nullptr);

    // A key stored as a 4-byte little-endian protection class followed by
    // the wrapped key (ManifestKey, a file's EncryptionKey), unwrapped with
    // that class's key; null when the class has no key or the unwrap fails.
    std::optional<SecureBytes> UnwrapClassed(std::string_view classed_key) const;

    // For tests and for writing test backups: keys given directly.
    explicit BackupKeys(std::map<std::uint32_t, SecureBytes> class_keys) : class_keys_(std::move(class_keys)) {}
    BackupKeys(const BackupKeys&) = delete;
    BackupKeys& operator=(const BackupKeys&) = delete;

private:
    std::map<std::uint32_t, SecureBytes> class_keys_;
};

}  // namespace service

#endif

// The encryption side of one backup: whether it is encrypted, its keys once
// the password has unlocked it (kept for the rest of the run), and the keys
// of the stored files its manifest has named so far, so that the program can
// later ask for a media file by the path it was given, from any thread.
#ifndef QUILLORY_SERVICE_BACKUP_ENCRYPTION_H
#define QUILLORY_SERVICE_BACKUP_ENCRYPTION_H

#include "service/backup_keys.h"
#include "service/manifest.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace service {

class PrivateTempFolder;

class BackupEncryption {
public:
    explicit BackupEncryption(bool encrypted) : encrypted_(encrypted) {}
    BackupEncryption(const BackupEncryption&) = delete;
    BackupEncryption& operator=(const BackupEncryption&) = delete;

    bool encrypted() const { return encrypted_; }
    // Encrypted and not unlocked yet.
    bool locked() const;
    std::shared_ptr<const BackupKeys> keys() const;

    void SetUnlocked(std::unique_ptr<BackupKeys> keys, std::string manifest_key);
    void Forget();

    // The manifest of the unlocked backup (Manifest.db decrypted into `temp`,
    // or Manifest.mbdb as it is), remembering every file it finds; null
    // while locked or when it cannot be read.
    std::unique_ptr<Manifest> OpenManifest(const std::string& folder, PrivateTempFolder* temp);

    // A file the manifest has named, by its stored path.
    std::optional<ManifestFile> NamedFile(const std::string& stored_path) const;

private:
    class RememberingManifest;
    void Remember(const ManifestFile& file);

    const bool encrypted_;
    mutable std::mutex mutex_;
    std::shared_ptr<const BackupKeys> keys_;
    std::string manifest_key_;
    std::unordered_map<std::string, ManifestFile> named_;  // by stored path
};

}  // namespace service

#endif

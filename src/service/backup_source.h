// One backup as the readers see it: its folder and facts, its manifest
// (loaded once, on first use) and the private folder for the large decrypted
// database images of an encrypted backup.
#ifndef QUILLORY_SERVICE_BACKUP_SOURCE_H
#define QUILLORY_SERVICE_BACKUP_SOURCE_H

#include "service/backup_encryption.h"
#include "service/backup_info.h"
#include "service/manifest.h"
#include "service/private_temp_folder.h"
#include "service/scan_hand_over.h"
#include "service/stored_database.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace service {

class ContactDirectory;

class BackupSource {
public:
    explicit BackupSource(BackupInfo info) : info_(std::move(info)) {}

    const BackupInfo& info() const { return info_; }
    // Null when the backup has no readable manifest.
    Manifest* manifest();
    // The stored database of domain + relativePath, with its -wal when the
    // backup holds one; null when it is missing or not a database.
    std::unique_ptr<StoredDatabase> OpenDatabase(const std::string& domain,
                                                 const std::string& relative_path);

    // An encrypted backup is read only once its password has unlocked it,
    // and then stays unlocked: Unlock answers kUnlocked at once.
    bool locked() const { return encryption_.locked(); }
    // Setting `cancel` while it runs stops the key's derivation.
    UnlockOutcome Unlock(std::string_view password, const std::atomic<bool>* cancel = nullptr);
    // A C stream of the original bytes of a stored file, by its path in the
    // backup (for an encrypted backup, a file the manifest has named); null
    // when it cannot be read. Any thread may ask, during a read too.
    std::FILE* OpenStoredFile(const std::string& stored_path) const;

    // The directory of the backup's address book, read on first use and then
    // shared by every kind that names people (calls, messages and their
    // carved forms). Empty, and not kept, while the backup is locked.
    std::shared_ptr<const ContactDirectory> contact_directory();

    // What a kind's reading leaves for a later one of the same scan.
    ScanHandOver& hand_over() { return hand_over_; }

private:
    PrivateTempFolder* temp();

    BackupInfo info_;
    BackupEncryption encryption_{info_.encrypted};  // outlives the manifest, which reports to it
    bool manifest_loaded_ = false;
    std::unique_ptr<Manifest> manifest_;
    std::unique_ptr<PrivateTempFolder> temp_;
    std::mutex directory_mutex_;
    std::shared_ptr<const ContactDirectory> contact_directory_;
    ScanHandOver hand_over_;
};

}  // namespace service

#endif

#include "service/backup_source.h"

#include "service/contact_directory.h"
#include "service/stored_file.h"

namespace service {

Manifest* BackupSource::manifest() {
    if (!manifest_loaded_) {
        if (encryption_.locked()) return nullptr;
        manifest_loaded_ = true;
        manifest_ = encryption_.encrypted() ? encryption_.OpenManifest(info_.folder, temp())
                                            : OpenManifest(info_.folder);
    }
    return manifest_.get();
}

PrivateTempFolder* BackupSource::temp() {
    if (!temp_) temp_ = PrivateTempFolder::Create();
    return temp_.get();
}

std::unique_ptr<StoredDatabase> BackupSource::OpenDatabase(const std::string& domain,
                                                           const std::string& relative_path) {
    Manifest* files = manifest();
    if (!files) return nullptr;
    std::optional<ManifestFile> main = files->Find(domain, relative_path);
    if (!main) return nullptr;
    std::optional<ManifestFile> wal = files->Find(domain, relative_path + "-wal");
    // An empty -wal holds nothing to replay.
    const bool replay = wal && RegularFileSize(wal->stored_path) > 0;
    if (encryption_.encrypted()) {
        std::shared_ptr<const BackupKeys> keys = encryption_.keys();
        if (!keys) return nullptr;
        return StoredDatabase::OpenDecrypted(*keys, *main, replay ? &*wal : nullptr, temp());
    }
    return StoredDatabase::Open(main->stored_path, replay ? wal->stored_path : std::string());
}

std::shared_ptr<const ContactDirectory> BackupSource::contact_directory() {
    std::lock_guard<std::mutex> lock(directory_mutex_);
    if (contact_directory_) return contact_directory_;
    // Unlocking would change what the book holds: nothing is kept before.
    if (locked()) return std::make_shared<const ContactDirectory>();
    contact_directory_ = std::make_shared<const ContactDirectory>(ReadContactDirectory(*this));
    return contact_directory_;
}

}  // namespace service

#include "service/backup_encryption.h"

#include "service/stored_database.h"
#include "service/stored_file.h"

namespace service {

// Passes every question to the real manifest and remembers the answers.
class BackupEncryption::RememberingManifest : public Manifest {
public:
    RememberingManifest(std::unique_ptr<Manifest> manifest, BackupEncryption& owner)
        : manifest_(std::move(manifest)), owner_(owner) {}

    std::optional<ManifestFile> Find(const std::string& domain, const std::string& relative_path) override {
        std::optional<ManifestFile> file = manifest_->Find(domain, relative_path);
        if (file) owner_.Remember(*file);
        return file;
    }
    std::vector<ManifestListing> ListFolder(const std::string& domain, const std::string& folder) override {
        std::vector<ManifestListing> files = manifest_->ListFolder(domain, folder);
        for (const ManifestListing& listing : files) owner_.Remember(listing.file);
        return files;
    }
    bool Lists(const std::string& domain, const std::string& relative_path) const override {
        return manifest_->Lists(domain, relative_path);
    }
    size_t file_count() const override { return manifest_->file_count(); }
    bool complete() const override { return manifest_->complete(); }

private:
    std::unique_ptr<Manifest> manifest_;
    BackupEncryption& owner_;
};

bool BackupEncryption::locked() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return encrypted_ && !keys_;
}

std::shared_ptr<const BackupKeys> BackupEncryption::keys() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return keys_;
}

void BackupEncryption::SetUnlocked(std::unique_ptr<BackupKeys> keys, std::string manifest_key) {
    std::lock_guard<std::mutex> lock(mutex_);
    keys_ = std::move(keys);
    manifest_key_ = std::move(manifest_key);
}

void BackupEncryption::Forget() {
    std::lock_guard<std::mutex> lock(mutex_);
    keys_.reset();
    manifest_key_.clear();
    named_.clear();
}

std::unique_ptr<Manifest> BackupEncryption::OpenManifest(const std::string& folder, PrivateTempFolder* temp) {
    std::shared_ptr<const BackupKeys> keys;
    std::string manifest_key;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        keys = keys_;
        manifest_key = manifest_key_;
    }
    if (!keys) return nullptr;
    std::unique_ptr<Manifest> manifest;
    if (IsRegularFile(folder + "/Manifest.db")) {
        if (manifest_key.empty()) {
            // Backups made before Manifest.db was encrypted.
            manifest = OpenManifestDb(folder);
        } else {
            ManifestFile database;
            database.stored_path = folder + "/Manifest.db";
            database.encryption_key = manifest_key;
            manifest = ManifestFromDatabase(
                folder, StoredDatabase::OpenDecrypted(*keys, database, nullptr, temp));
        }
    } else {
        // Manifest.mbdb is never encrypted; only the files it lists are.
        manifest = OpenManifestMbdb(folder);
    }
    if (!manifest) return nullptr;
    return std::make_unique<RememberingManifest>(std::move(manifest), *this);
}

void BackupEncryption::Remember(const ManifestFile& file) {
    std::lock_guard<std::mutex> lock(mutex_);
    named_[file.stored_path] = file;
}

std::optional<ManifestFile> BackupEncryption::NamedFile(const std::string& stored_path) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = named_.find(stored_path);
    if (found == named_.end()) return std::nullopt;
    return found->second;
}

}  // namespace service

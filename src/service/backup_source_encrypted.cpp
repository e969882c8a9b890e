// Unlocking an encrypted backup and handing out its stored files' original
// bytes.
#include "service/backup_password.h"
#include "service/backup_source.h"
#include "service/decrypted_file.h"
#include "service/stored_file.h"
#include "tool/nk_tool.h"

namespace service {

UnlockOutcome BackupSource::Unlock(std::string_view password, const std::atomic<bool>* cancel) {
    if (!encryption_.encrypted()) return UnlockOutcome::kNotEncrypted;
    if (!encryption_.locked()) return UnlockOutcome::kUnlocked;
    UnlockedBackup unlocked;
    const UnlockOutcome outcome = UnlockWithPassword(info_.folder, password, &unlocked, cancel);
    if (outcome != UnlockOutcome::kUnlocked) return outcome;
    encryption_.SetUnlocked(std::move(unlocked.keys), std::move(unlocked.manifest_key));
    // A backup whose manifest cannot be decrypted and read is not unlocked:
    // nothing of it could be read.
    manifest_loaded_ = false;
    manifest_.reset();
    if (!manifest()) {
        encryption_.Forget();
        manifest_loaded_ = false;
        return UnlockOutcome::kUnreadable;
    }
    return UnlockOutcome::kUnlocked;
}

std::FILE* BackupSource::OpenStoredFile(const std::string& stored_path) const {
    // Only files of this backup: the entry point opens nothing else.
    const std::string inside = info_.folder + "/";
    if (stored_path.compare(0, inside.size(), inside) != 0 || stored_path.find("/../") != std::string::npos) {
        return nullptr;
    }
    if (!encryption_.encrypted()) {
        return OpenRegularFile(stored_path).release();
    }
    std::shared_ptr<const BackupKeys> keys = encryption_.keys();
    std::optional<ManifestFile> file = encryption_.NamedFile(stored_path);
    if (!keys || !file) return nullptr;
    return OpenDecryptedStream(*keys, *file);
}

}  // namespace service

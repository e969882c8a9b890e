#include "service/backup_password.h"

#include "service/plist_value.h"

namespace service {

UnlockOutcome UnlockWithPassword(const std::string& folder, std::string_view password, UnlockedBackup* unlocked,
                                 const std::atomic<bool>* cancel) {
    PlistPtr manifest = ReadPlistFile(folder + "/Manifest.plist");
    if (!manifest || plist_get_node_type(manifest.get()) != PLIST_DICT) return UnlockOutcome::kUnreadable;
    if (!DictBool(manifest.get(), "IsEncrypted").value_or(false)) return UnlockOutcome::kNotEncrypted;
    std::optional<Keybag> keybag = ParseKeybag(DictData(manifest.get(), "BackupKeyBag"));
    if (!keybag) return UnlockOutcome::kUnreadable;

    std::unique_ptr<BackupKeys> keys;
    const UnlockOutcome outcome = BackupKeys::Unlock(*keybag, password, &keys, cancel);
    if (outcome != UnlockOutcome::kUnlocked) return outcome;
    std::string manifest_key = DictData(manifest.get(), "ManifestKey");
    // The password was right; a Manifest.db key that does not unwrap is damage.
    if (!manifest_key.empty() && !keys->UnwrapClassed(manifest_key)) return UnlockOutcome::kUnreadable;
    unlocked->keys = std::move(keys);
    unlocked->manifest_key = std::move(manifest_key);
    return UnlockOutcome::kUnlocked;
}

}  // namespace service

// What the program asks of a backup besides its records: what it is,
// whether it waits for a password, unlocking it, and the bytes of its media
// files.
#include "domain/domain_ib.h"

#include "domain/notification.h"
#include "domain/plist_fields.h"

#include <openssl/crypto.h>

UnlockParam::~UnlockParam() { OPENSSL_cleanse(&password[0], password.size()); }

BackupDetails DomainIB::GetBackupDetails(const Device& device) {
    BackupDetails details;
    RecoveryService* service = GetService();
    if (!service || !service->GetBackupDetails || !device.entry) return details;
    UniquePlist dict(service->GetBackupDetails(device.entry));
    if (!dict || plist_get_node_type(dict.get()) != PLIST_DICT) return details;
    details.known = true;
    details.model = TextOf(plist_dict_get_item(dict.get(), "model"));
    details.ios_version = TextOf(plist_dict_get_item(dict.get(), "ios_version"));
    details.phone_number = TextOf(plist_dict_get_item(dict.get(), "phone_number"));
    details.size_on_disk = static_cast<std::uint64_t>(ReadNumber(dict.get(), "size_on_disk"));
    plist_t encrypted = plist_dict_get_item(dict.get(), "encrypted");
    if (encrypted && plist_get_node_type(encrypted) == PLIST_BOOLEAN) {
        uint8_t value = 0;
        plist_get_bool_val(encrypted, &value);
        details.encrypted = value != 0;
    }
    return details;
}

int DomainIB::GetLockState(const Device& device) {
    RecoveryService* service = GetService();
    if (!service || !service->UnlockBackup || !device.entry) return kBackupNotEncrypted;
    return service->UnlockBackup(device.entry, nullptr);
}

bool DomainIB::IsEncrypted(const Device& device) {
    const int state = GetLockState(device);
    return state == kBackupLocked || state == kBackupUnlocked;
}

void DomainIB::UnlockBackup(void* user_data) {
    std::unique_ptr<UnlockParam> param(static_cast<UnlockParam*>(user_data));
    RecoveryService* service = GetService();
    int result = kBackupUnreadable;
    if (service && service->UnlockBackup && param->device)
        result = service->UnlockBackup(param->device->entry, param->password.c_str());
    PostNotification(param->target, kNotifyUnlockDone, wxString(), result);
}

void DomainIB::CancelUnlock(const Device& device) {
    RecoveryService* service = GetService();
    if (service && service->CancelUnlock && device.entry) service->CancelUnlock(device.entry);
}

UniqueFile DomainIB::OpenBackupFile(const BackupEntry* entry, const wxString& path) {
    const std::string utf8 = path.utf8_string();
    RecoveryService* service = GetService();
    if (entry && service && service->OpenBackupFile)
        return UniqueFile(service->OpenBackupFile(const_cast<BackupEntry*>(entry), utf8.c_str()));
    return UniqueFile(NKfopen(utf8.c_str(), "rb"));
}

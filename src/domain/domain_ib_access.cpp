// What the program asks of a backup besides its records: whether it waits
// for a password, unlocking it, and the bytes of its media files.
#include "domain/domain_ib.h"

#include "domain/notification.h"

#include <openssl/crypto.h>

UnlockParam::~UnlockParam() { OPENSSL_cleanse(&password[0], password.size()); }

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

// A process that ends the way the program ends when its window closes during
// a scan of an encrypted backup: the scan is asked to stop at its next kind
// and waited for, the service is freed, and main returns. Reads the backup
// named by QUILLORY_BACKUP_PATH with the password on standard input; exits 3
// when it cannot unlock it.
#include "domain/kind_code.h"
#include "domain/recovery_service.h"

#include <atomic>
#include <chrono>
#include <iostream>
#include <string>
#include <thread>

int main() {
    std::string password;
    std::getline(std::cin, password);
    RecoveryService* service = CreateDataRecoveryService();
    BackupEntry* entry = service->ListBackups();
    if (!entry || service->UnlockBackup(entry, password.c_str()) != kBackupUnlocked) return 3;
    std::atomic<bool> stop{false};
    std::thread scan([service, entry, &stop] {
        while (!stop) {
            for (int kind = 0; kind < kKindCount && !stop; ++kind) plist_free(service->GetKindData(entry, kind));
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    stop = true;
    scan.join();
    FreezArizirOrazidService(service);
    return 0;
}

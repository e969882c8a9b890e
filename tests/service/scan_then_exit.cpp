// A process that ends the way the program ends when its window closes:
// exit() while a scan of an encrypted backup still runs on a detached
// thread. Reads the backup named by QUILLORY_BACKUP_PATH with the password
// on standard input; exits 3 when it cannot unlock it.
#include "domain/kind_code.h"
#include "domain/recovery_service.h"

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

int main() {
    std::string password;
    std::getline(std::cin, password);
    RecoveryService* service = CreateDataRecoveryService();
    BackupEntry* entry = service->ListBackups();
    if (!entry || service->UnlockBackup(entry, password.c_str()) != kBackupUnlocked) return 3;
    std::thread([service, entry] {
        for (;;) {
            for (int kind = 0; kind < kKindCount; ++kind)
                plist_free(service->GetKindData(entry, kind));
        }
    }).detach();
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    std::exit(0);
}

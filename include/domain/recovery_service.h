// The contract between the program and the recovery service: the table of
// entry points, the backup list it owns, and the file-opening helper of the
// tool library. Plain C types only, so the service stays free of wxWidgets.
#ifndef QUILLORY_DOMAIN_RECOVERY_SERVICE_H
#define QUILLORY_DOMAIN_RECOVERY_SERVICE_H

#include <plist/plist.h>

extern "C" {

struct BackupPrivate;

// One backup found on the computer. The service owns every entry and the
// texts they point to until FreezArizirOrazidService.
struct BackupEntry {
    const char* name;         // device name, UTF-8
    const char* backup_date;  // last backup, local-time display text, UTF-8
    const char* serial;       // device serial number, UTF-8
    BackupPrivate* private_data;  // service-private; never read by the program
    BackupEntry* next;        // null at the end of the list
};

// The entry points, in table order. New entries are only ever appended.
struct RecoveryService {
    BackupEntry* (*ListBackups)();
    void (*Reserved)();  // kept for the table's layout; never called
    // A libplist array of dictionaries, one per record, or null. The caller
    // frees it with plist_free.
    plist_t (*GetKindData)(BackupEntry* entry, int kind);
};

RecoveryService* CreateDataRecoveryService();
void FreezArizirOrazidService(RecoveryService* service);

}  // extern "C"

#endif

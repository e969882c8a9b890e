// The contract between the program and the recovery service: the table of
// entry points and the backup list it owns. Plain C types only, so the
// service stays free of wxWidgets.
#ifndef QUILLORY_DOMAIN_RECOVERY_SERVICE_H
#define QUILLORY_DOMAIN_RECOVERY_SERVICE_H

#include <plist/plist.h>
#include <stdio.h>

#include <atomic>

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

// What UnlockBackup answers.
enum BackupUnlockResult {
    kBackupUnlocked = 0,       // readable now; also for a backup unlocked earlier in the run
    kBackupWrongPassword = 1,  // ask again
    kBackupNotEncrypted = 2,   // nothing to unlock: readable as it is
    kBackupUnreadable = 3,     // damaged keybag or Manifest.db, or not an entry of this service
    kBackupLocked = 4,         // only for a null password: encrypted and not unlocked yet
    kBackupUnlockCancelled = 5,  // CancelUnlock stopped it; still locked
};

// What GetKindStatus answers: how the last word on a kind came about, so
// that an empty kind is never taken for a damaged one.
enum KindReadStatus {
    kKindRead = 0,           // read; what GetKindData gives is what the backup holds
    kKindAbsent = 1,         // the backup holds no file of the kind
    kKindDamaged = 2,        // its database is listed in the backup but cannot be opened or read
    kKindNotUnderstood = 3,  // its database opens but has none of the tables the reader knows
    kKindLocked = 4,         // encrypted and not unlocked yet: nothing could be looked at
};

// GetKindStatus's kind for the backup itself: kKindDamaged when its own
// file list (Manifest.db or Manifest.mbdb) cannot be read, or only in part.
constexpr int kStatusOfBackup = -1;

// What ReadKindRecords tells its `take` with each call.
enum KindRecordPart {
    kLiveRecord = 0,      // a record GetKindData would give
    kLiveRecordsEnd = 1,  // every live record was handed (the record is null)
    kCarvedRecord = 2,    // a record GetCarvedKindData would give
};

// Takes one part of what ReadKindRecords hands out. `record` belongs to the
// service and is freed when the call returns: `take` reads it (or changes
// it) but keeps no pointer into it. It must not call the service.
typedef void (*KindRecordTake)(void* context, int part, plist_t record);

// The entry points, in table order. New entries are only ever appended.
struct RecoveryService {
    BackupEntry* (*ListBackups)();
    void (*Reserved)();  // kept for the table's layout; never called
    // A libplist array of dictionaries, one per record, or null. The caller
    // frees it with plist_free. An encrypted backup gives empty arrays until
    // it is unlocked.
    plist_t (*GetKindData)(BackupEntry* entry, int kind);
    // Unlocks an encrypted backup with its password (UTF-8, NUL-terminated;
    // the service keeps no copy). Takes seconds at the key-derivation counts
    // of real backups: call it off the GUI thread. Answers a
    // BackupUnlockResult; a null password only asks for the state.
    int (*UnlockBackup)(BackupEntry* entry, const char* password);
    // The original bytes of a media file that GetKindData named by its
    // "path" (voice memos, photos), as a C stream the caller fcloses; null
    // when it cannot be read. For an encrypted backup the bytes are decrypted
    // into memory or an unnamed temporary file, gone when the stream is
    // closed or the process ends. Any thread, also during GetKindData.
    FILE* (*OpenBackupFile)(BackupEntry* entry, const char* path);
    // Stops an UnlockBackup of the entry running on another thread (which
    // then answers kBackupUnlockCancelled) within a moment.
    void (*CancelUnlock)(BackupEntry* entry);
    // Adds the backups of a folder (a backup folder, or a folder of backup
    // folders one level down) after those ListBackups gives; a backup listed
    // already keeps its place. Answers the first of the folder's backups
    // (newest first), or null when it holds none.
    BackupEntry* (*OpenBackupFolder)(const char* folder);
    // What the backup list tells about one backup: a libplist dictionary of
    // "model", "ios_version", "phone_number" (strings, empty when unknown),
    // "size_on_disk" (bytes, counted once per run) and "encrypted" (bool);
    // null for an entry of no list of this service. The caller frees it.
    plist_t (*GetBackupDetails)(BackupEntry* entry);
    // A KindReadStatus for a kind code (or kStatusOfBackup). When the answer
    // is kKindDamaged or kKindNotUnderstood and `database` is not null, it
    // receives the file name of the database at fault ("sms.db"), owned by
    // the service until FreezArizirOrazidService. A backup whose file list
    // cannot be read answers kKindDamaged for every kind, naming the list
    // (one read in part, for every kind it lists nothing of); so does an
    // entry that is not of this service's list.
    // Opens the kind's databases on the first call: call it off the GUI
    // thread, as GetKindData.
    int (*GetKindStatus)(BackupEntry* entry, int kind, const char** database);
    // The records of a kind rebuilt from what its databases deleted, each
    // with "deleted" = "carved", as a libplist array the caller frees (null
    // for an entry of no list of this service). `live` (may be null) is
    // what GetKindData gave for the kind: a carved record that says the
    // same as one of them is left out. Carving reads every byte of the
    // kind's databases: call it off the GUI thread, after GetKindData.
    // Setting `*stop` (may be null), from any thread, ends it soon with an
    // empty array.
    plist_t (*GetCarvedKindData)(BackupEntry* entry, int kind, plist_t live, const std::atomic<bool>* stop);
    // GetKindData and GetCarvedKindData without either array: hands the
    // kind's live records to `take` one at a time, in GetKindData's order,
    // then kLiveRecordsEnd, then, when `carve` is true, the carved records
    // GetCarvedKindData would give for them. For Messages only one
    // conversation at a time exists as a property list, so a large kind
    // costs a fraction of its array's memory. Setting `*stop` (may be null)
    // ends the carving soon, with no carved record. False, with no call, for
    // an entry of no list of this service or a kind code that is none; false
    // also when reading failed part way (out of memory). Off the GUI thread.
    bool (*ReadKindRecords)(BackupEntry* entry, int kind, bool carve, const std::atomic<bool>* stop,
                            KindRecordTake take, void* context);
};

RecoveryService* CreateDataRecoveryService();
void FreezArizirOrazidService(RecoveryService* service);

}  // extern "C"

#endif

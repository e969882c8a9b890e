// The entry points of the recovery service. The service's state lives from
// CreateDataRecoveryService until FreezArizirOrazidService: the backup list,
// found on the first ListBackups, and with each backup its manifest and
// private copies.
#include "domain/recovery_service.h"

#include "service/backup_entry_unlock.h"
#include "service/backup_finder.h"
#include "service/backup_private.h"
#include "service/backup_size.h"
#include "service/carved_database.h"
#include "service/carved_kinds.h"
#include "service/core_dumps.h"
#include "service/known_backups.h"
#include "service/kind_readers.h"
#include "service/kind_status.h"
#include "service/private_temp_folder.h"
#include "service/time_text.h"
#include "service/utf8_text.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

// The entry's three strings point into this object's own members, and private_data points at the
// object itself. The object therefore stays at one address, held through unique_ptr in the
// service's list, and name, backup_date and serial must not be reassigned once built. A backup
// with no date gets an empty date text.
BackupPrivate::BackupPrivate(service::BackupInfo info)
    : source(std::move(info)),
      name(service::RepairUtf8(source.info().device_name)),
      backup_date(source.info().backup_date ? service::LocalTimeText(*source.info().backup_date) : ""),
      serial(service::RepairUtf8(source.info().serial)) {
    entry.name = name.c_str();
    entry.backup_date = backup_date.c_str();
    entry.serial = serial.c_str();
    entry.private_data = this;
    // Every entry starts unchained; LinkEntries sets next once the object is in the list.
    entry.next = nullptr;
}

namespace {

// `table` is the function table handed to callers. `backups` holds each BackupPrivate through
// unique_ptr, so an entry's address stays the same while the vector grows and reallocates.
struct ServiceState {
    RecoveryService table{};
    std::mutex mutex;  // the list is built once, whichever thread asks first
    bool listed = false;
    std::vector<std::unique_ptr<BackupPrivate>> backups;
};

// The one service of the process, as the contract's single pointer implies.
ServiceState* g_service = nullptr;

// Chains the entries in list order; the mutex is held.
void LinkEntries() {
    // Called after every change to the list. For three backups, entry 0 points to entry 1, entry 1
    // to entry 2, and entry 2 to null, so a newly appended backup is joined to the chain.
    auto& backups = g_service->backups;
    for (size_t i = 0; i < backups.size(); ++i)
        backups[i]->entry.next = i + 1 < backups.size() ? &backups[i + 1]->entry : nullptr;
}

// Finds the backups of the search list on first use; the mutex is held.
void ListOnce() {
    if (g_service->listed) return;
    // Set before the search, so a search that throws is not retried on a later call; the backups
    // found so far are kept.
    g_service->listed = true;
    try {
        for (service::BackupInfo& info : service::FindBackups(service::BackupSearchList())) {
            g_service->backups.push_back(std::make_unique<BackupPrivate>(std::move(info)));
        }
    } catch (...) {
        // Out of memory while listing: keep what was found.
    }
    // Runs after the catch as well, so a partial list is still chained.
    LinkEntries();
}

BackupEntry* ListBackups() {
    if (!g_service) return nullptr;
    std::lock_guard<std::mutex> lock(g_service->mutex);
    ListOnce();
    // Null both when the service is absent and when no backup was found.
    return g_service->backups.empty() ? nullptr : &g_service->backups.front()->entry;
}

// Returns the entry of the first backup found in `folder`, whether it was already listed or is
// new. Backups are told apart by canonical folder. Example: with A and B listed and the folder
// holding B and C, C is appended and B's entry is returned. The result is null when nothing is
// found.
BackupEntry* OpenBackupFolder(const char* folder) {
    if (!g_service || !folder || !*folder) return nullptr;
    BackupEntry* first = nullptr;
    try {
        // Read before taking the lock: the folder may hold many backups.
        std::vector<service::BackupInfo> found = service::FindBackups({folder});
        std::lock_guard<std::mutex> lock(g_service->mutex);
        // The search list is read first, so a backup found both there and in `folder` is matched
        // against the listed one and not added twice.
        ListOnce();
        // Parallel to `backups`: entry i of `listed` is the canonical folder of backup i, so an
        // index found here also indexes `backups`.
        std::vector<std::string> listed;
        for (const auto& backup : g_service->backups)
            listed.push_back(service::CanonicalFolder(backup->source.info().folder));
        for (service::BackupInfo& info : found) {
            const std::string canonical = service::CanonicalFolder(info.folder);
            size_t index = 0;
            while (index < listed.size() && listed[index] != canonical) ++index;
            if (index == listed.size()) {
                g_service->backups.push_back(std::make_unique<BackupPrivate>(std::move(info)));
                listed.push_back(canonical);
            }
            // After an append, `index` equals the old size, which is the position of the new
            // backup.
            if (!first) first = &g_service->backups[index]->entry;
        }
        LinkEntries();
    } catch (...) {
        // Out of memory: what was added before stays, chained.
        std::lock_guard<std::mutex> lock(g_service->mutex);
        LinkEntries();
    }
    return first;
}

// Does nothing; it only fills the table's Reserved slot.
void Reserved() {}

// Only entries of this service's own list are followed.
BackupPrivate* FindBackup(BackupEntry* entry) {
    // The entry is matched by address against this service's list, so an unknown pointer yields
    // null and is never read. The pointer returned outlives the lock because the list is only ever
    // appended to until the service is freed.
    if (!g_service || !entry) return nullptr;
    std::lock_guard<std::mutex> lock(g_service->mutex);
    for (const auto& candidate : g_service->backups) {
        if (&candidate->entry == entry) return candidate.get();
    }
    return nullptr;
}

plist_t GetKindData(BackupEntry* entry, int kind) {
    if (!IsKindCode(kind)) return nullptr;
    BackupPrivate* backup = FindBackup(entry);
    if (!backup) return nullptr;
    try {
        // `reading` allows one read of a backup at a time. Any exception becomes null, and the
        // caller takes ownership of the released plist.
        std::lock_guard<std::mutex> hold(backup->reading);
        return service::ReadKind(backup->source, kind).release();
    } catch (...) {
        return nullptr;
    }
}

plist_t GetCarvedKindData(BackupEntry* entry, int kind, plist_t live, const std::atomic<bool>* stop) {
    if (!IsKindCode(kind)) return nullptr;
    BackupPrivate* backup = FindBackup(entry);
    if (!backup) return nullptr;
    try {
        std::lock_guard<std::mutex> hold(backup->reading);
        // `live` and `stop` are passed through unchanged; a failure gives null, as for
        // GetKindData.
        return service::CarveKind(backup->source, kind, live, stop).release();
    } catch (...) {
        return nullptr;
    }
}

// `take` is called with kLiveRecord for each live record, then once with kLiveRecordsEnd, then,
// only if `carve` is set, with kCarvedRecord for each carved one. A false result after an
// exception may follow some calls already made.
bool ReadKindRecords(BackupEntry* entry, int kind, bool carve, const std::atomic<bool>* stop, KindRecordTake take,
                     void* context) {
    if (!IsKindCode(kind) || !take) return false;
    BackupPrivate* backup = FindBackup(entry);
    if (!backup) return false;
    try {
        std::lock_guard<std::mutex> hold(backup->reading);
        // The keys of the live rows are gathered so CarveKind is given the live records to set
        // carved rows against.
        service::LiveRecordKeys live(kind);
        service::ForEachKindRecord(backup->source, kind, [&](plist_t record) {
            // Before `take`, which may change the record.
            if (carve) live.Add(record);
            take(context, kLiveRecord, record);
        }, carve);
        take(context, kLiveRecordsEnd, nullptr);
        if (!carve) return true;
        const service::PlistPtr carved = service::CarveKind(backup->source, kind, live, stop);
        // A stop during carving drops every carved record but still reports success for the live
        // ones.
        if (service::StopAsked(stop)) return true;
        // The items belong to the `carved` array, which is released when this function returns.
        for (uint32_t i = 0; i < plist_array_get_size(carved.get()); ++i)
            take(context, kCarvedRecord, plist_array_get_item(carved.get(), i));
        return true;
    } catch (...) {
        return false;
    }
}

int UnlockBackup(BackupEntry* entry, const char* password) {
    // An unknown entry reaches these helpers as a null backup.
    return UnlockBackupEntry(FindBackup(entry), password);
}

FILE* OpenBackupFile(BackupEntry* entry, const char* path) { return OpenBackupEntryFile(FindBackup(entry), path); }

void CancelUnlock(BackupEntry* entry) { CancelBackupEntryUnlock(FindBackup(entry)); }

// A property-list text is shown on one line: a damaged Info.plist must not
// bring a page of text or broken UTF-8 with it.
plist_t ShortText(const std::string& text) {
    constexpr size_t kLongest = 64;
    // The cut at 64 bytes can fall inside a UTF-8 sequence, so the repair runs after it.
    return plist_new_string(service::RepairUtf8(std::string_view(text).substr(0, kLongest)).c_str());
}

plist_t GetBackupDetails(BackupEntry* entry) {
    BackupPrivate* backup = FindBackup(entry);
    if (!backup) return nullptr;
    try {
        const service::BackupInfo& info = backup->source.info();
        // The folder size is counted once per backup, even when several threads ask at the same
        // time. If the count throws, call_once is not marked done and the next call counts again.
        std::call_once(backup->size_counted,
                       [&] { backup->size_on_disk = service::BackupSizeOnDisk(info.folder); });
        plist_t details = plist_new_dict();
        plist_dict_set_item(details, "model", ShortText(info.model));
        plist_dict_set_item(details, "ios_version", ShortText(info.ios_version));
        plist_dict_set_item(details, "phone_number", ShortText(info.phone_number));
        plist_dict_set_item(details, "size_on_disk", plist_new_uint(backup->size_on_disk));
        plist_dict_set_item(details, "encrypted", plist_new_bool(info.encrypted));
        return details;
    } catch (...) {
        return nullptr;
    }
}

// `*database` is cleared first, so every early return leaves it null. An unknown kind is reported
// as absent and an unknown entry as damaged.
int GetKindStatus(BackupEntry* entry, int kind, const char** database) {
    if (database) *database = nullptr;
    if (kind != kStatusOfBackup && !IsKindCode(kind)) return kKindAbsent;
    BackupPrivate* backup = FindBackup(entry);
    if (!backup) return kKindDamaged;
    try {
        std::lock_guard<std::mutex> hold(backup->reading);
        // One cached answer per kind, at index kind + 1. The text given through `database` points
        // into this cache and lives as long as the backup.
        std::optional<service::KindStatus>& known = backup->statuses[static_cast<size_t>(kind + 1)];
        if (!known) {
            service::KindStatus found = kind == kStatusOfBackup ? service::ProbeBackupStatus(backup->source)
                                                                : service::ProbeKindStatus(backup->source, kind);
            // Unlocking changes the answer: only what it cannot change is kept.
            if (found.status == kKindLocked) return kKindLocked;
            known = std::move(found);
        }
        if (database && !known->database.empty()) *database = known->database.c_str();
        return known->status;
    } catch (...) {
        return kKindDamaged;
    }
}

}  // namespace

// The folders under the search list and the usual places, followed by those of every backup the
// service holds, including ones opened by folder; the list is not deduplicated here.
std::vector<std::string> service::KnownBackupFolders() {
    std::vector<std::string> places = BackupSearchList();
    for (std::string& place : UsualBackupPlaces()) places.push_back(std::move(place));
    std::vector<std::string> folders = ListBackupFolders(places);
    if (g_service) {
        std::lock_guard<std::mutex> lock(g_service->mutex);
        for (const auto& backup : g_service->backups) folders.push_back(backup->source.info().folder);
    }
    return folders;
}

extern "C" RecoveryService* CreateDataRecoveryService() {
    // Only the first call sets the service up; every later call returns the same table until it is
    // freed.
    if (!g_service) {
        service::DisableCoreDumps();
        service::PrivateTempFolder::RemoveLeftByEndedRuns();
        g_service = new ServiceState();
        g_service->table.ListBackups = &ListBackups;
        g_service->table.Reserved = &Reserved;
        g_service->table.GetKindData = &GetKindData;
        g_service->table.UnlockBackup = &UnlockBackup;
        g_service->table.OpenBackupFile = &OpenBackupFile;
        g_service->table.CancelUnlock = &CancelUnlock;
        g_service->table.OpenBackupFolder = &OpenBackupFolder;
        g_service->table.GetBackupDetails = &GetBackupDetails;
        g_service->table.GetKindStatus = &GetKindStatus;
        g_service->table.GetCarvedKindData = &GetCarvedKindData;
        g_service->table.ReadKindRecords = &ReadKindRecords;
    }
    return &g_service->table;
}

extern "C" void FreezArizirOrazidService(RecoveryService* service) {
    // A pointer other than this service's table is ignored. Freeing destroys every BackupEntry
    // handed out, and the next CreateDataRecoveryService call lists the backups again.
    if (!g_service || service != &g_service->table) return;
    delete g_service;
    g_service = nullptr;
}

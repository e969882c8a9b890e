#include "service/kind_status.h"

#include "domain/kind_code.h"
#include "domain/recovery_service.h"
#include "service/backup_paths.h"
#include "service/stored_file.h"

#include <initializer_list>
#include <optional>

namespace service {
namespace {

// A database a kind reads, with the tables of which any one is enough for
// its reader to find records.
struct KindDatabase {
    StoredPath place;
    std::initializer_list<const char*> tables;
    // Read only when none of the kind's databases before it is listed: a
    // file left behind by an older system, whose records were moved.
    bool only_without_earlier = false;
};

// Where a kind's records come from: databases, and folders or plain files
// whose presence alone means the kind was read.
struct KindSources {
    std::initializer_list<KindDatabase> databases;
    std::initializer_list<StoredPath> folders;
    std::initializer_list<StoredPath> files;
};

constexpr std::initializer_list<const char*> kCalendarTables = {"CalendarItem"};
constexpr std::initializer_list<const char*> kRecordingTables = {"ZCLOUDRECORDING", "ZRECORDING"};

const KindSources& SourcesOf(int kind) {
    static const KindSources kSources[] = {
        // kKindCallHistory
        {{{kCallHistoryStore, {"ZCALLRECORD"}},
          {kCallHistoryTempStore, {"ZCALLRECORD"}},
          {kCallHistoryLegacy, {"call"}, true}},
         {},
         {}},
        // kKindContacts
        {{{kAddressBook, {"ABPerson"}}}, {}, {}},
        // kKindMessages
        {{{kSmsDatabase, {"message"}}}, {}, {}},
        // kKindNotes
        {{{kNoteStore, {"ZICCLOUDSYNCINGOBJECT"}}, {kLegacyNotes, {"ZNOTE"}}}, {}, {}},
        // kKindSafari
        {{{kSafariHistory, {"history_items"}},
          {kSafariHistoryInApp, {"history_items"}},
          {kSafariBookmarks, {"bookmarks"}}},
         {kSafariProfiles},
         {kSafariHistoryPlist}},
        // kKindCalendar
        {{{kCalendar, kCalendarTables}}, {}, {}},
        // kKindReminders
        {{{kCalendar, kCalendarTables}}, {kReminderStores, kReminderGroupStores}, {}},
        // kKindVoiceMemos
        {{{kGroupCloudRecordings, kRecordingTables},
          {kCloudRecordings, kRecordingTables},
          {kRecordings, kRecordingTables}},
         {},
         {}},
        // kKindCameraRoll
        {{}, {kCameraRoll}, {}},
        // kKindPhotos
        {{}, {kCloudPhotoAssets, kSharedAlbums, kPhotoStream, kMediaPhotoStream}, {}},
    };
    static_assert(sizeof(kSources) / sizeof(kSources[0]) == kKindCount, "sources for every kind code");
    return kSources[kind];
}

std::string FileNameOf(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

std::string ManifestNameOf(const BackupSource& backup) {
    return IsRegularFile(backup.info().folder + "/Manifest.db") ? "Manifest.db" : "Manifest.mbdb";
}

// Counting a table's rows walks every page of its tree: a page cut off or
// unreadable fails the count as it would fail the reader.
bool TableReads(SqliteDb& db, const char* table) {
    SqliteStatement count = db.Prepare(std::string("SELECT count(*) FROM \"") + table + "\"");
    return count.ok() && count.Step() && !count.failed();
}

int ProbeDatabase(BackupSource& backup, const KindDatabase& database) {
    std::unique_ptr<StoredDatabase> stored =
        backup.OpenDatabase(database.place.domain, database.place.relative_path);
    if (!stored) return kKindDamaged;
    bool known = false;
    for (const char* table : database.tables) {
        if (!stored->db().HasTable(table)) continue;
        known = true;
        if (!TableReads(stored->db(), table)) return kKindDamaged;
    }
    return known ? kKindRead : kKindNotUnderstood;
}

// Why nothing of the backup can be looked at, if so.
std::optional<KindStatus> NothingReadable(BackupSource& backup) {
    if (backup.locked()) return KindStatus{kKindLocked, std::string()};
    if (!backup.info().readable) return KindStatus{kKindDamaged, "Info.plist"};
    if (!backup.manifest()) return KindStatus{kKindDamaged, ManifestNameOf(backup)};
    return std::nullopt;
}

}  // namespace

KindStatus ProbeBackupStatus(BackupSource& backup) {
    if (std::optional<KindStatus> none = NothingReadable(backup)) return *none;
    if (!backup.manifest()->complete()) return {kKindDamaged, ManifestNameOf(backup)};
    return {kKindRead, std::string()};
}

KindStatus ProbeKindStatus(BackupSource& backup, int kind) {
    if (std::optional<KindStatus> none = NothingReadable(backup)) return *none;
    if (!IsKindCode(kind)) return {kKindAbsent, std::string()};
    Manifest& manifest = *backup.manifest();
    const KindSources& sources = SourcesOf(kind);
    bool read = false;
    bool earlier_listed = false;
    std::optional<KindStatus> not_understood;
    for (const KindDatabase& database : sources.databases) {
        if (database.only_without_earlier && earlier_listed) continue;
        if (!manifest.Lists(database.place.domain, database.place.relative_path)) continue;
        earlier_listed = true;
        const int status = ProbeDatabase(backup, database);
        const std::string name = FileNameOf(database.place.relative_path);
        // A damaged database is said even when others of the kind read: the
        // records it held are missing from what is shown.
        if (status == kKindDamaged) return {kKindDamaged, name};
        if (status == kKindRead) read = true;
        if (status == kKindNotUnderstood && !not_understood) not_understood = KindStatus{status, name};
    }
    for (const StoredPath& folder : sources.folders) {
        if (!manifest.ListFolder(folder.domain, folder.relative_path).empty()) read = true;
    }
    for (const StoredPath& file : sources.files) {
        if (manifest.Lists(file.domain, file.relative_path)) read = true;
    }
    if (read) return {kKindRead, std::string()};
    if (not_understood) return *not_understood;
    // A file list read only in part may have lost the kind's files.
    if (!manifest.complete()) return {kKindDamaged, ManifestNameOf(backup)};
    return {kKindAbsent, std::string()};
}

}  // namespace service

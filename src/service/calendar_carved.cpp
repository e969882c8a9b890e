// Kinds 5 and 6 rebuilt from deleted rows: CalendarItem rows of
// Calendar.sqlitedb (events, and reminders up to iOS 12), with their place
// when its Location row was deleted with them, and the reminders of the
// Reminders stores.
#include "service/backup_paths.h"
#include "service/calendar_reader.h"
#include "service/carved_database.h"
#include "service/carved_kinds.h"
#include "service/carved_rows.h"
#include "service/core_data_entity.h"
#include "service/time_text.h"

#include <optional>
#include <unordered_map>

namespace service {
namespace {

const std::vector<std::string_view> kItemColumns = {
    "summary",     "description", "url",      "location_id", "start_date",     "end_date",       "start_tz",
    "all_day",     "status",      "due_date", "due_tz",      "due_all_day",    "completion_date", "entity_type",
    "birthday_id", "calendar_scale"};
enum ItemColumn {
    kSummary, kDescription, kUrl, kLocationId, kStartDate, kEndDate, kStartZone,
    kAllDay, kStatus, kDueDate, kDueZone, kDueAllDay, kCompletionDate, kEntityType,
    kBirthdayId, kCalendarScale
};

std::optional<double> UnixOf(const CarvedRow& row, size_t column) {
    std::optional<double> cocoa = row.Real(column);
    if (!cocoa) return std::nullopt;
    return UnixFromCocoa(*cocoa);
}

void SetCarvedZone(const std::string& zone, CalendarEntry* entry) {
    entry->floating = zone == kFloatingZone;
    if (!entry->floating) entry->time_zone = zone;
}

// The deleted places, by their row id, as the live reader joins them.
std::unordered_map<std::int64_t, std::string> CarvedLocations(const sqlite::CarveReport& report) {
    std::unordered_map<std::int64_t, std::string> places;
    for (const CarvedRow& row : CarvedRowsOf(report, "Location", {"ROWID", "title", "address"})) {
        if (!row.rowid()) continue;
        const std::string title = row.Text(1), address = row.Text(2);
        places[*row.rowid()] = address.empty() || address == title ? title
                               : title.empty()                     ? address
                                                                   : title + ", " + address;
    }
    return places;
}

CalendarEntry CarvedItem(const CarvedRow& row, const std::unordered_map<std::int64_t, std::string>& places,
                         bool reminder) {
    CalendarEntry entry;
    entry.title = row.Text(kSummary);
    entry.description = row.Text(kDescription);
    entry.url = row.Text(kUrl);
    if (auto location = row.Int(kLocationId)) {
        auto place = places.find(*location);
        if (place != places.end()) entry.location = place->second;
    }
    if (reminder) {
        entry.start = UnixOf(row, kDueDate);
        SetCarvedZone(row.Text(kDueZone), &entry);
        entry.all_day = row.Int(kDueAllDay).value_or(0) != 0;
        entry.status = row.Known(kCompletionDate) ? kCompleted : kNotCompleted;
    } else {
        entry.start = UnixOf(row, kStartDate);
        entry.end = UnixOf(row, kEndDate);
        SetCarvedZone(row.Text(kStartZone), &entry);
        entry.all_day = row.Int(kAllDay).value_or(0) != 0;
        entry.status = EventStatus(row.Int(kStatus).value_or(0));
    }
    return entry;
}

// The carved events and reminders of Calendar.sqlitedb, from one carve of it.
struct CarvedCalendarItems {
    std::vector<CalendarEntry> events, reminders;
};

CarvedCalendarItems CarveCalendarItems(BackupSource& backup, const std::atomic<bool>* stop) {
    CarvedCalendarItems items;
    sqlite::CarveReport report;
    if (!CarveStoredDatabase(backup, kCalendar, stop, &report)) return items;
    const auto places = CarvedLocations(report);
    for (const CarvedRow& row : CarvedRowsOf(report, "CalendarItem", kItemColumns)) {
        const std::optional<std::int64_t> entity = row.Int(kEntityType);
        if (entity == kReminderEntity) {
            items.reminders.push_back(CarvedItem(row, places, true));
            continue;
        }
        // An item whose type was lost is neither: it is not guessed.
        if (entity && entity != kEventEntity) continue;
        if (row.Int(kBirthdayId).value_or(0) > 0 || row.Text(kCalendarScale) == "gregorian") continue;
        if (!entity && !row.Known(kStartDate)) continue;
        items.events.push_back(CarvedItem(row, places, false));
    }
    return items;
}

// This kind's carved items of Calendar.sqlitedb: those the other kind kept
// when it carved the database first this scan, else a carve of it whose
// other half is kept for the other kind.
std::vector<CalendarEntry> CarvedItems(BackupSource& backup, bool reminders, const std::atomic<bool>* stop) {
    if (std::optional<std::vector<CalendarEntry>> kept = backup.hand_over().TakeCarvedCalendarItems(reminders))
        return std::move(*kept);
    CarvedCalendarItems items = CarveCalendarItems(backup, stop);
    // A stopped carve found only part of them.
    if (StopAsked(stop)) return {};
    backup.hand_over().KeepCarvedCalendarItems(!reminders, std::move(reminders ? items.events : items.reminders));
    return std::move(reminders ? items.reminders : items.events);
}

// The reminders of one store: rows of their own table from iOS 16, of the
// shared object table before, where a row is a reminder when its entity
// number says so (`reminder_entity`, from the store's live list of them).
void AddCarvedStoreReminders(const sqlite::CarveReport& report, std::optional<std::int64_t> reminder_entity,
                             std::vector<CalendarEntry>* entries) {
    const std::vector<std::string_view> columns = {"ZTITLE",  "ZTITLE1",    "ZNOTES",          "ZDUEDATE", "ZTIMEZONE",
                                                   "ZALLDAY", "ZCOMPLETED", "ZCOMPLETIONDATE", "Z_ENT"};
    for (const char* table : {"ZREMCDREMINDER", "ZREMCDOBJECT"}) {
        const bool shared = std::string_view(table) == "ZREMCDOBJECT";
        for (const CarvedRow& row : CarvedRowsOf(report, table, columns)) {
            if (shared && (!reminder_entity || row.Int(8) != reminder_entity)) continue;
            CalendarEntry entry;
            entry.title = row.Known(0) ? row.Text(0) : row.Text(1);
            if (entry.title.empty()) continue;
            entry.description = row.Text(2);
            entry.start = UnixOf(row, 3);
            entry.time_zone = row.Text(4);
            entry.all_day = row.Int(5).value_or(0) != 0;
            entry.status = row.Int(6).value_or(0) != 0 || row.Known(7) ? kCompleted : kNotCompleted;
            entries->push_back(std::move(entry));
        }
    }
}

}  // namespace

PlistPtr CarveCalendarKind(BackupSource& backup, const std::atomic<bool>* stop) {
    return CalendarEntryRecords(CarvedItems(backup, false, stop));
}

PlistPtr CarveRemindersKind(BackupSource& backup, const std::atomic<bool>* stop) {
    std::vector<CalendarEntry> reminders = CarvedItems(backup, true, stop);
    if (Manifest* manifest = backup.manifest()) {
        for (const StoredPath& folder : {kReminderStores, kReminderGroupStores}) {
            for (const ManifestListing& file : manifest->ListFolder(folder.domain, folder.relative_path)) {
                if (!IsReminderStoreName(file.relative_path, folder.relative_path)) continue;
                sqlite::CarveReport report;
                if (!CarveStoredDatabase(backup, folder.domain, file.relative_path, stop, &report)) continue;
                std::optional<std::int64_t> entity;
                if (auto store = backup.OpenDatabase(folder.domain, file.relative_path))
                    entity = CoreDataEntity(store->db(), "REMCDReminder");
                AddCarvedStoreReminders(report, entity, &reminders);
            }
        }
    }
    return CalendarEntryRecords(std::move(reminders));
}

}  // namespace service

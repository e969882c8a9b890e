// Kinds 5 and 6: events and reminders, with the keys title, location,
// description, url, start_date, end_date, area (the time zone), all_day
// ("Yes"/"No") and status. Events come newest first; reminders by due date,
// newest first, then those without one.
#include "service/backup_paths.h"
#include "service/calendar_reader.h"
#include "service/kind_readers.h"
#include "service/newest_first.h"
#include "service/record_builder.h"
#include "service/time_text.h"

#include <algorithm>

namespace service {
namespace {

// A missing time gives an empty text; a floating time goes through FloatingTimeText, and any other
// goes through LocalTimeText.
std::string DateText(const std::optional<double>& unix_seconds, bool floating) {
    if (!unix_seconds) return std::string();
    return floating ? FloatingTimeText(*unix_seconds) : LocalTimeText(*unix_seconds);
}

}  // namespace

PlistPtr CalendarEntryRecords(const std::vector<CalendarEntry>& entries) {
    RecordArray records;
    // Entries are ordered by their start through NewestFirstOrder and visited by pointer, so the
    // vector itself keeps its order.
    for (const CalendarEntry* entry : NewestFirstOrder(entries, [](const CalendarEntry& e) { return e.start; })) {
        RecordDict record;
        record.Text("title", entry->title)
            .Text("location", entry->location)
            .Text("description", entry->description)
            .Text("url", entry->url)
            .Text("start_date", DateText(entry->start, entry->floating))
            .Text("end_date", DateText(entry->end, entry->floating))
            .Text("area", entry->time_zone)
            .Text("all_day", entry->all_day ? "Yes" : "No")
            .Text("status", entry->status);
        records.Append(record.Release());
    }
    return records.Release();
}

// Example: with folder "F", "F/Data-local.sqlite" gives the name "Data-local.sqlite" and passes.
// "F/sub/Data-a.sqlite" fails on its slash, and "F/Data-.sqlite" fails because the name must be
// longer than prefix and suffix together.
bool IsReminderStoreName(const std::string& relative_path, const std::string& folder) {
    // Data-<account>.sqlite and Data-local.sqlite directly in the folder;
    // the machine-learning stores beside them are no reminder lists.
    if (relative_path.size() <= folder.size() + 1) return false;
    // The name starts after the folder and its separator; the size check above keeps this substr
    // within the path.
    const std::string name = relative_path.substr(folder.size() + 1);
    static const std::string kPrefix = "Data-", kSuffix = ".sqlite";
    return name.find('/') == std::string::npos && name.size() > kPrefix.size() + kSuffix.size() &&
           name.compare(0, kPrefix.size(), kPrefix) == 0 &&
           name.compare(name.size() - kSuffix.size(), kSuffix.size(), kSuffix) == 0;
}


PlistPtr ReadCalendarKind(BackupSource& backup) {
    std::vector<CalendarEntry> events;
    // A backup without Calendar.sqlitedb, or with one that does not open, still yields an empty
    // record array.
    if (auto calendar = backup.OpenDatabase(kCalendar.domain, kCalendar.relative_path)) {
        events = ReadCalendarEvents(calendar->db());
    }
    return CalendarEntryRecords(std::move(events));
}

PlistPtr ReadRemindersKind(BackupSource& backup) {
    std::vector<CalendarEntry> reminders;
    if (auto calendar = backup.OpenDatabase(kCalendar.domain, kCalendar.relative_path)) {
        reminders = ReadCalendarReminders(calendar->db());
    }
    // Reminders of Calendar.sqlitedb come first, then every store in both folders in the
    // manifest's listing order. Entries are appended without merging duplicates, and the final
    // sort decides what is shown first.
    if (Manifest* manifest = backup.manifest()) {
        for (const StoredPath& folder : {kReminderStores, kReminderGroupStores}) {
            for (const ManifestListing& file : manifest->ListFolder(folder.domain, folder.relative_path)) {
                if (!IsReminderStoreName(file.relative_path, folder.relative_path)) continue;
                // A store that fails to open is skipped, and the other stores are still read.
                auto store = backup.OpenDatabase(folder.domain, file.relative_path);
                if (!store) continue;
                for (CalendarEntry& entry : ReadReminderStore(store->db())) reminders.push_back(std::move(entry));
            }
        }
    }
    return CalendarEntryRecords(std::move(reminders));
}

}  // namespace service

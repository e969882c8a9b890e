// Reads events and reminders: CalendarItem rows of Calendar.sqlitedb (events,
// and reminders up to iOS 12) and the Core Data stores of the Reminders app
// (Data-*.sqlite, iOS 13 and later).
#ifndef QUILLORY_SERVICE_CALENDAR_READER_H
#define QUILLORY_SERVICE_CALENDAR_READER_H

#include "service/plist_value.h"
#include "service/sqlite_db.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace service {

struct CalendarEntry {
    std::string title, location, description, url;
    std::optional<double> start, end;  // Unix seconds
    // Without a time zone: the times are wall-clock times taken as UTC.
    bool floating = false;
    std::string time_zone;  // empty when none or floating
    bool all_day = false;
    std::string status;     // "Confirmed", "Completed", ... or empty
};

// Events, without the birthdays the device makes from the address book.
std::vector<CalendarEntry> ReadCalendarEvents(SqliteDb& db);
// The reminders that Calendar.sqlitedb kept before iOS 13; the due date is
// the start.
std::vector<CalendarEntry> ReadCalendarReminders(SqliteDb& db);
std::vector<std::string> CalendarQueries(SqliteDb& db, bool reminders);

// The reminders of one Reminders store, those marked for deletion left out.
std::vector<CalendarEntry> ReadReminderStore(SqliteDb& db);
std::vector<std::string> ReminderStoreQueries(SqliteDb& db);

// The kinds' dictionaries of entries, newest first.
PlistPtr CalendarEntryRecords(const std::vector<CalendarEntry>& entries);
// Whether a file of a Reminders stores folder is a store of reminder lists.
bool IsReminderStoreName(const std::string& relative_path, const std::string& folder);

extern const char kCompleted[];
extern const char kNotCompleted[];

// CalendarItem.entity_type of events and of reminders.
constexpr std::int64_t kEventEntity = 2;
constexpr std::int64_t kReminderEntity = 3;
// CalendarItem's time zone of times that have none.
constexpr char kFloatingZone[] = "_float";
// "Confirmed", "Tentative", "Cancelled" or empty, for CalendarItem.status.
const char* EventStatus(std::int64_t status);

}  // namespace service

#endif

// Reads events and reminders: CalendarItem rows of Calendar.sqlitedb (events,
// and reminders up to iOS 12) and the Core Data stores of the Reminders app
// (Data-*.sqlite, iOS 13 and later).
#ifndef QUILLORY_SERVICE_CALENDAR_READER_H
#define QUILLORY_SERVICE_CALENDAR_READER_H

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

extern const char kCompleted[];
extern const char kNotCompleted[];

}  // namespace service

#endif

// Calendar.sqlitedb: CalendarItem rows are events (entity_type 2) and, up to
// iOS 12, reminders (entity_type 3). Locations are a table of their own.
#include "service/calendar_reader.h"
#include "service/time_text.h"

#include <unordered_map>

namespace service {

// These two texts are the statuses of reminders, shared with the carved rows so that live and
// deleted reminders read alike.
const char kCompleted[] = "Completed";
const char kNotCompleted[] = "Not completed";

// Maps CalendarItem.status codes 1 to 3 to their names; 0 and any other code give an empty status.
const char* EventStatus(std::int64_t status) {
    switch (status) {
        case 1: return "Confirmed";
        case 2: return "Tentative";
        case 3: return "Cancelled";
        default: return "";
    }
}

namespace {

std::string LocationQuery(SqliteDb& db) {
    // Without a Location table holding ROWID and title, no query is built, and ReadItems then
    // leaves every entry's location empty.
    if (!db.HasColumns("Location", {"ROWID", "title"})) return std::string();
    return "SELECT ROWID, title, " + db.ColumnsOrNull("Location", {"address"}) + " FROM Location";
}

std::string ItemQuery(SqliteDb& db, bool reminders) {
    if (!db.HasColumn("CalendarItem", "summary")) return std::string();
    std::string where;
    // Events are taken by type 2 or a NULL type, reminders only by type 3. A store without
    // entity_type cannot tell reminders apart, so for them no query is built and the list is
    // empty.
    if (db.HasColumn("CalendarItem", "entity_type")) {
        // Some stores leave the type of their events empty.
        where = reminders ? "entity_type = " + std::to_string(kReminderEntity)
                          : "(entity_type = " + std::to_string(kEventEntity) + " OR entity_type IS NULL)";
    } else if (reminders) {
        return std::string();
    }
    if (!reminders) {
        // Birthdays are events the device makes from the address book: up to
        // iOS 12 they point at their person, later they carry the calendar
        // scale of their yearly repetition.
        if (db.HasColumn("CalendarItem", "birthday_id")) {
            where += std::string(where.empty() ? "" : " AND ") + "COALESCE(birthday_id, -1) <= 0";
        }
        // IS NOT, unlike !=, also keeps rows whose calendar_scale is NULL, as COALESCE above keeps
        // those with a NULL birthday_id.
        if (db.HasColumn("CalendarItem", "calendar_scale")) {
            where += std::string(where.empty() ? "" : " AND ") + "calendar_scale IS NOT 'gregorian'";
        }
    }
    // The selected columns keep this order because ReadItems reads them by position: 0 to 3 for
    // both, 4 to 8 for events, 9 to 12 for reminders.
    return "SELECT " +
           db.ColumnsOrNull("CalendarItem", {"summary", "description", "url", "location_id", "start_date",
                                             "end_date", "start_tz", "all_day", "status", "due_date", "due_tz",
                                             "due_all_day", "completion_date"}) +
           " FROM CalendarItem" + (where.empty() ? "" : " WHERE " + where) + " ORDER BY ROWID";
}

// "Office" with an empty address or an address of "Office" gives "Office"; an empty title gives
// the address alone; otherwise both are joined by a comma.
std::string JoinLocation(const std::string& title, const std::string& address) {
    if (address.empty() || address == title) return title;
    if (title.empty()) return address;
    return title + ", " + address;
}

// A floating zone leaves time_zone as it was, which is empty for a new entry.
void SetZone(const std::string& zone, CalendarEntry* entry) {
    entry->floating = zone == kFloatingZone;
    if (!entry->floating) entry->time_zone = zone;
}

std::vector<CalendarEntry> ReadItems(SqliteDb& db, bool reminders) {
    std::vector<CalendarEntry> entries;
    const std::string sql = ItemQuery(db, reminders);
    if (sql.empty()) return entries;
    std::unordered_map<std::int64_t, std::string> locations;
    // Locations are read once, before the items, so each item's location_id becomes a map lookup
    // rather than a query per row.
    if (const std::string location_sql = LocationQuery(db); !location_sql.empty()) {
        SqliteStatement rows = db.Prepare(location_sql);
        while (rows.Step()) locations[rows.Int(0)] = JoinLocation(rows.Text(1), rows.Text(2));
    }
    SqliteStatement rows = db.Prepare(sql);
    while (rows.Step()) {
        CalendarEntry entry;
        entry.title = rows.Text(0);
        entry.description = rows.Text(1);
        entry.url = rows.Text(2);
        auto location = locations.find(rows.Int(3));
        // The IsNull test keeps an item without a location from taking a place through whatever
        // integer its NULL reads as.
        if (!rows.IsNull(3) && location != locations.end()) entry.location = location->second;
        // A NULL date leaves start or end unset rather than a date at the Cocoa epoch.
        const auto unix_of = [&](int column) -> std::optional<double> {
            std::optional<double> cocoa = rows.Number(column);
            if (!cocoa) return std::nullopt;
            return UnixFromCocoa(*cocoa);
        };
        if (reminders) {
            entry.start = unix_of(9);
            SetZone(rows.Text(10), &entry);
            entry.all_day = rows.Int(11) != 0;
            entry.status = rows.IsNull(12) ? kNotCompleted : kCompleted;
        } else {
            entry.start = unix_of(4);
            entry.end = unix_of(5);
            SetZone(rows.Text(6), &entry);
            entry.all_day = rows.Int(7) != 0;
            entry.status = EventStatus(rows.Int(8));
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

}  // namespace

std::vector<CalendarEntry> ReadCalendarEvents(SqliteDb& db) { return ReadItems(db, false); }

std::vector<CalendarEntry> ReadCalendarReminders(SqliteDb& db) { return ReadItems(db, true); }

std::vector<std::string> CalendarQueries(SqliteDb& db, bool reminders) {
    return QueriesToRun({LocationQuery(db), ItemQuery(db, reminders)});
}

}  // namespace service

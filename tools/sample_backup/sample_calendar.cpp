// Calendar.sqlitedb (HomeDomain): events on every version and, up to iOS 12,
// reminders as CalendarItem rows of entity type 3. Birthdays made from the
// address book are rows too: up to iOS 12 they point at their person, later
// they carry the "gregorian" calendar scale.
#include "sample_database.h"
#include "sample_deleted.h"
#include "sample_kind_texts.h"
#include "sample_random.h"
#include "sample_writers.h"

#include <functional>
#include <optional>

namespace sample {
namespace {

// With the default 200 bulk messages AddBulk makes 200 / 40 = 5 events; the division is integral,
// so fewer than 40 messages add no bulk event.
constexpr double kHour = 3600, kDay = 86400;
constexpr std::int64_t kMessagesPerEvent = 40;
// 200 / 100 = 2 bulk reminders, and they are added only below iOS 13.
constexpr std::int64_t kMessagesPerReminder = 100;
// Values written to CalendarItem.entity_type; AddRows treats only 3 as a reminder, so any other
// value, 0 included, goes through the event columns.
constexpr int kEventEntity = 2, kReminderEntity = 3;
constexpr double kChristmas2022 = 1671926400;  // 2022-12-25 00:00 UTC, as a floating wall-clock time

// AddBulk picks titles at random and appends a running number, so repeated picks still give
// distinct titles.
const std::vector<std::string> kEventTitles = {"Dentist", "Lunch with Ada", "Gym", "Flight to Lisbon",
                                               "Piano lesson", "Project review", "Parents' evening"};

// One CalendarItem row before conversion: AddRows turns its Unix times into Cocoa times, moves a
// reminder's start into the due columns, and writes it in the pass whose wal_only flag matches.
struct SampleItem {
    std::string title, description, url, location, address;
    double start = 0, end = 0;  // Unix seconds; 0: not stored
    std::string zone;           // "_float" for floating times
    bool all_day = false;
    int status = 0;
    int entity = kEventEntity;  // 0: stored as NULL
    bool birthday = false;
    // Zero leaves completion_date NULL, through the same zero-means-absent conversion as start and
    // end.
    double completed = 0;       // reminders: completion time
    // Written only by the -wal pass; FixedItems sets it only from iOS 7, the versions for which
    // WriteCalendar supplies that pass.
    bool wal_only = false;
};

// Builds one multi-statement script whose columns follow the version: Location.address from iOS 9,
// CalendarItem.end_tz from 7 and four more columns from 13. AddRows prepares only statements
// naming columns that exist for the same version. The seeded rows give Calendar ROWIDs 1 Home, 2
// Reminders and 3 Birthdays, which AddRows uses directly.
std::string Schema(int ios) {
    std::string schema =
        "CREATE TABLE Store (ROWID INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, default_alarm_offset INTEGER, "
        "type INTEGER, constraint_path TEXT, disabled INTEGER, external_id TEXT, persistent_id TEXT, flags "
        "INTEGER);"
        "CREATE TABLE Calendar (ROWID INTEGER PRIMARY KEY AUTOINCREMENT, store_id INTEGER, title TEXT, flags "
        "INTEGER, color TEXT, color_is_display INTEGER, type TEXT, supported_entity_types INTEGER, external_id "
        "TEXT, UUID TEXT);"
        "CREATE TABLE Location (ROWID INTEGER PRIMARY KEY AUTOINCREMENT, title TEXT, ";
    if (ios >= 9) schema += "address TEXT, ";
    schema +=
        "latitude REAL, longitude REAL, address_book_id INTEGER, radius REAL, item_owner_id INTEGER, "
        "alarm_owner_id INTEGER);"
        "CREATE TABLE CalendarItem (ROWID INTEGER PRIMARY KEY AUTOINCREMENT, summary TEXT, location_id INTEGER, "
        "description TEXT, start_date REAL, start_tz TEXT, end_date REAL, ";
    // AddRows fills this column by copying start_tz after each insert, and only when it exists.
    if (ios >= 7) schema += "end_tz TEXT, ";
    schema +=
        "all_day INTEGER, calendar_id INTEGER, orig_item_id INTEGER, orig_date REAL, organizer_id INTEGER, "
        "self_attendee_id INTEGER, status INTEGER, invitation_status INTEGER, availability INTEGER, "
        "privacy_level INTEGER, url TEXT, last_modified REAL, sequence_num INTEGER, birthday_id INTEGER, "
        "modified_properties INTEGER, external_tracking_status INTEGER, external_id TEXT, external_mod_tag TEXT, "
        "unique_identifier TEXT, external_schedule_id TEXT, external_rep BLOB, response_comment TEXT, hidden "
        "INTEGER, has_recurrences INTEGER, has_attendees INTEGER, UUID TEXT, entity_type INTEGER, priority "
        "INTEGER, due_date REAL, due_tz TEXT, due_all_day INTEGER, completion_date REAL, creation_date REAL";
    if (ios >= 13) schema += ", calendar_scale TEXT, travel_time INTEGER, junk_status INTEGER, conference_url TEXT";
    // The three Calendar rows must stay in this order: AddRows writes calendar ids 1, 2 and 3
    // without looking them up.
    schema +=
        ");"
        "CREATE INDEX CalendarItemCalendarId ON CalendarItem(calendar_id);"
        "CREATE TABLE _SqliteDatabaseProperties (key TEXT, value TEXT, UNIQUE(key));"
        "INSERT INTO Store (name, type, persistent_id) VALUES ('Default', 0, 'B8065637'), ('Other', 5, '7F5CE6F5');"
        "INSERT INTO Calendar (store_id, title, supported_entity_types) VALUES (1, 'Home', 4), (1, 'Reminders', "
        "8), (2, 'Birthdays', 4);";
    return schema;
}

// Times are offsets from base, except the floating holiday and the rent reminder, which use a
// fixed absolute time and so are the same on every version.
std::vector<SampleItem> FixedItems(double base, int ios) {
    std::vector<SampleItem> items;
    SampleItem meeting;
    meeting.title = text::kLocatedEventTitle;
    meeting.description = text::kQuotes;
    meeting.url = "https://example.com/meet?x=\"1\"&y=<2>";
    meeting.location = "HQ";
    meeting.address = "1 Infinite Loop, Cupertino";
    meeting.start = base + 2 * kDay + 9 * kHour;
    meeting.end = meeting.start + kHour;
    meeting.zone = "Europe/Paris";
    meeting.status = 1;
    items.push_back(meeting);

    SampleItem holiday;
    holiday.title = text::kFloatingEventTitle;
    holiday.start = kChristmas2022;
    // An all-day event that ends one second before the next midnight, stored with the floating
    // zone.
    holiday.end = kChristmas2022 + kDay - 1;
    holiday.zone = "_float";
    holiday.all_day = true;
    items.push_back(holiday);

    SampleItem script;
    script.title = text::kScript;
    script.description = text::kEmoji;
    script.location = text::kRightToLeft;
    script.start = base - 3 * kDay;
    script.end = script.start + 2 * kHour;
    script.zone = "America/New_York";
    script.status = 2;
    items.push_back(script);

    SampleItem broken;
    // No zone is set, so start_tz is bound from an empty string.
    broken.title = text::kInvalidUtf8;
    broken.start = base - 4 * kDay;
    broken.end = broken.start + kHour;
    broken.status = 3;
    items.push_back(broken);

    SampleItem birthday;
    birthday.title = text::kBirthdayEventTitle;
    birthday.start = base - 10 * kDay;
    birthday.end = birthday.start + kDay;
    birthday.zone = "_float";
    birthday.all_day = true;
    birthday.birthday = true;
    items.push_back(birthday);

    // Start and end stay 0, so both dates are written as NULL.
    SampleItem undated;
    undated.title = "Undated event";
    items.push_back(undated);

    // Only a start is set; the end stays 0 and is written as NULL.
    if (ios >= 13) {
        // Some stores leave an event's type empty.
        SampleItem untyped;
        untyped.title = "Event without a type";
        untyped.start = base - 5 * kDay;
        untyped.entity = 0;
        items.push_back(untyped);
    }
    // Every wal_only item is created only from iOS 7, matching the versions for which
    // WriteCalendar sets wal_rows.
    if (ios >= 7) {
        SampleItem wal;
        wal.title = text::kWalOnlyEventTitle;
        wal.start = base + 5 * kDay;
        wal.end = wal.start + kHour;
        wal.zone = "UTC";
        wal.wal_only = true;
        items.push_back(wal);
    }
    // Up to iOS 12 reminders are CalendarItem rows here; AddBulk likewise stops making them from
    // iOS 13.
    if (ios <= 12) {
        SampleItem milk;
        milk.title = text::kCompletedReminderTitle;
        milk.entity = kReminderEntity;
        milk.start = base - kDay;
        // Completed 4 hours after it was due: due at base - 86400, completed at base - 72000.
        milk.completed = base - 20 * kHour;
        items.push_back(milk);

        SampleItem rent;
        rent.title = "Pay the rent";
        rent.description = text::kQuotes;
        rent.entity = kReminderEntity;
        // Due a week after kChristmas2022, floating and all-day, so AddRows writes due_tz "_float"
        // and due_all_day 1.
        rent.start = kChristmas2022 + 7 * kDay;
        rent.zone = "_float";
        rent.all_day = true;
        items.push_back(rent);
        if (ios >= 7) {
            SampleItem wal;
            wal.title = text::kWalOnlyReminderTitle;
            wal.entity = kReminderEntity;
            wal.start = base + kDay;
            wal.wal_only = true;
            items.push_back(wal);
        }
    }
    return items;
}

void AddBulk(const SampleOptions& options, double base, std::vector<SampleItem>* items) {
    // The seed mixes in the version, so each iOS generation gets its own stream, and the
    // multiplier differs from the one used for messages.
    SampleRandom random(options.seed * 6007 + static_cast<std::uint64_t>(options.ios));
    const std::int64_t events = options.bulk_messages / kMessagesPerEvent;
    for (std::int64_t i = 0; i < events; ++i) {
        SampleItem event;
        event.title = random.Pick(kEventTitles) + " " + std::to_string(i + 1);
        // Days are drawn over a 400-day span starting 200 days before base, and the hour offset
        // from base's time of day from 8 upward.
        event.start = base - 200 * kDay + static_cast<double>(random.Below(400)) * kDay +
                      static_cast<double>(8 + random.Below(10)) * kHour;
        event.end = event.start + kHour;
        event.zone = "Europe/Berlin";
        event.status = 1;
        items->push_back(std::move(event));
    }
    // Bulk events are already added; only bulk reminders are skipped from iOS 13.
    if (options.ios >= 13) return;  // the Reminders app's stores take them
    const std::int64_t reminders = options.bulk_messages / kMessagesPerReminder;
    for (std::int64_t i = 0; i < reminders; ++i) {
        SampleItem reminder;
        reminder.title = "To do " + std::to_string(i + 1);
        reminder.entity = kReminderEntity;
        reminder.start = base - static_cast<double>(random.Below(100)) * kDay;
        // Roughly half of the bulk reminders are completed, an hour after their due time.
        if (random.OneIn(2)) reminder.completed = reminder.start + kHour;
        items->push_back(std::move(reminder));
    }
}

// Writes in one transaction every item whose wal_only flag equals the argument; WriteCalendar runs
// it once for the main file and, from iOS 7, once for the -wal. Each item is inserted first, then
// patched with UPDATEs keyed by its ROWID.
void AddRows(SampleDb& db, const std::vector<SampleItem>& items, int ios, bool wal_only) {
    auto location = db.Prepare(ios >= 9 ? "INSERT INTO Location (title, address, item_owner_id) VALUES (?, ?, ?)"
                                        : "INSERT INTO Location (title, item_owner_id) VALUES (?, ?)");
    auto item = db.Prepare(
        "INSERT INTO CalendarItem (summary, description, url, start_date, start_tz, end_date, all_day, calendar_id, "
        "status, birthday_id, entity_type, due_date, due_tz, due_all_day, completion_date, hidden, "
        "has_recurrences, UUID) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, ?)");
    auto set_location = db.Prepare("UPDATE CalendarItem SET location_id = ? WHERE ROWID = ?");
    // Null below iOS 13, where calendar_scale does not exist and preparing the UPDATE would fail.
    auto set_scale = ios >= 13 ? db.Prepare("UPDATE CalendarItem SET calendar_scale = ? WHERE ROWID = ?") : nullptr;
    // end_tz is copied from start_tz rather than bound; for reminders start_tz is bound empty, so
    // end_tz gets the same value.
    auto set_end_zone = ios >= 7 ? db.Prepare("UPDATE CalendarItem SET end_tz = start_tz WHERE ROWID = ?") : nullptr;
    db.Exec("BEGIN");
    for (const SampleItem& entry : items) {
        if (entry.wal_only != wal_only) continue;
        const bool reminder = entry.entity == kReminderEntity;
        // Converts Unix seconds to Cocoa seconds by subtracting kCocoaEpochUnix; 0 becomes
        // nullopt, so a time of exactly zero cannot be stored.
        const auto cocoa = [](double unix_seconds) -> std::optional<double> {
            if (unix_seconds == 0) return std::nullopt;
            return unix_seconds - kCocoaEpochUnix;
        };
        const std::optional<double> start = cocoa(entry.start), end = cocoa(entry.end),
                                    completed = cocoa(entry.completed);
        const int calendar = entry.birthday ? 3 : reminder ? 2 : 1;
        // Up to iOS 12 a birthday points at its person in the address book.
        const int birthday_id = entry.birthday && ios <= 12 ? 7 : -1;
        // Names the row after the ROWID its insert is expected to receive, one above the last
        // inserted ROWID.
        const std::string uuid = "ITEM-" + std::to_string(db.LastRowId() + 1);
        // Reminders keep their date, zone and all-day flag in the due columns.
        const std::optional<double> none;
        const TextOrNull zone{entry.zone}, no_zone{""};
        const std::string entity = entry.entity ? std::to_string(entry.entity) : "";
        // Reminders swap columns: start goes to due_date with the zone in due_tz, and the all-day
        // flag to due_all_day, while start_date, end_date and all_day stay empty. For the rent
        // reminder that gives start_date NULL, due_tz "_float", all_day 0 and due_all_day 1.
        item->Run(entry.title, TextOrNull{entry.description}, TextOrNull{entry.url}, reminder ? none : start,
                  reminder ? no_zone : zone, reminder ? none : end, entry.all_day && !reminder ? 1 : 0, calendar,
                  entry.status, birthday_id, TextOrNull{entity}, reminder ? start : none, reminder ? zone : no_zone,
                  entry.all_day && reminder ? 1 : 0, completed, uuid);
        // Captured before the Location insert, which changes LastRowId.
        const std::int64_t row = db.LastRowId();
        if (set_end_zone) set_end_zone->Run(row);
        if (entry.birthday && set_scale) set_scale->Run("gregorian", row);
        if (!entry.location.empty()) {
            if (ios >= 9) {
                location->Run(entry.location, TextOrNull{entry.address}, row);
            } else {
                location->Run(entry.location, row);
            }
            // LastRowId now names the new Location row, whose item_owner_id already points back at
            // the item, so the link runs both ways.
            set_location->Run(db.LastRowId(), row);
        }
    }
    db.Exec("COMMIT");
}

}  // namespace

// The summary is counted from the full list, -wal items included, before anything is written. The
// main-file callback creates the schema and hands the non-WAL AddRows pass to
// WriteCalendarWithDeleted, which also receives the summary.
void WriteCalendar(WriterContext& context) {
    const int ios = context.options.ios;
    const double base = context.content.base_date;
    std::vector<SampleItem> items = FixedItems(base, ios);
    AddBulk(context.options, base, &items);
    for (const SampleItem& item : items) {
        // Birthdays are rows but are not counted; an item with entity 0 counts as an event.
        if (item.birthday) continue;
        (item.entity == kReminderEntity ? context.summary.reminders : context.summary.events) += 1;
    }
    std::function<void(SampleDb&)> wal_rows;
    // Left empty below iOS 7, the same versions for which FixedItems makes no wal_only items.
    if (ios >= 7) wal_rows = [&](SampleDb& db) { AddRows(db, items, ios, true); };
    WriteStoredDatabase(
        context.writer, "HomeDomain", "Library/Calendar/Calendar.sqlitedb",
        [&](SampleDb& db) {
            db.Exec(Schema(ios));
            WriteCalendarWithDeleted(db, context.options, base, &context.summary,
                                     [&] { AddRows(db, items, ios, false); });
        },
        wal_rows);
}

}  // namespace sample

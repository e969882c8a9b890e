// The Reminders app's Core Data stores (iOS 13 and later): reminders are the
// REMCDReminder rows of ZREMCDOBJECT up to iOS 15 and the rows of their own
// table ZREMCDREMINDER from iOS 16.
#include "service/calendar_reader.h"
#include "service/core_data_entity.h"
#include "service/time_text.h"

namespace service {
namespace {

std::string ReminderQuery(SqliteDb& db) {
    std::string table, where;
    if (db.HasColumn("ZREMCDREMINDER", "Z_PK")) {
        table = "ZREMCDREMINDER";
    } else if (db.HasColumn("ZREMCDOBJECT", "Z_ENT")) {
        std::optional<std::int64_t> entity = CoreDataEntity(db, "REMCDReminder");
        if (!entity) return std::string();
        table = "ZREMCDOBJECT";
        where = "Z_ENT = " + std::to_string(*entity);
    } else {
        return std::string();
    }
    if (db.HasColumn(table, "ZMARKEDFORDELETION")) {
        where += std::string(where.empty() ? "" : " AND ") + "COALESCE(ZMARKEDFORDELETION, 0) = 0";
    }
    // The title moved between two columns of the shared table.
    const std::string title = db.CoalesceColumns(table, {"ZTITLE", "ZTITLE1"});
    return "SELECT " + title + ", " +
           db.ColumnsOrNull(table, {"ZNOTES", "ZDUEDATE", "ZTIMEZONE", "ZALLDAY", "ZCOMPLETED", "ZCOMPLETIONDATE"}) +
           " FROM " + table + (where.empty() ? "" : " WHERE " + where) + " ORDER BY Z_PK";
}

}  // namespace

std::vector<CalendarEntry> ReadReminderStore(SqliteDb& db) {
    std::vector<CalendarEntry> entries;
    const std::string sql = ReminderQuery(db);
    if (sql.empty()) return entries;
    SqliteStatement rows = db.Prepare(sql);
    while (rows.Step()) {
        CalendarEntry entry;
        entry.title = rows.Text(0);
        entry.description = rows.Text(1);
        if (std::optional<double> due = rows.Number(2)) entry.start = UnixFromCocoa(*due);
        entry.time_zone = rows.Text(3);
        entry.all_day = rows.Int(4) != 0;
        entry.status = rows.Int(5) != 0 || !rows.IsNull(6) ? kCompleted : kNotCompleted;
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::vector<std::string> ReminderStoreQueries(SqliteDb& db) {
    return QueriesToRun({ReminderQuery(db)});
}

}  // namespace service

// History.db keeps one row per address (history_items) and one per visit
// (history_visits); History.plist, before it, one entry per address with the
// time of its last visit.
#include "service/safari_reader.h"
#include "service/time_text.h"

#include <cstdlib>

namespace service {
namespace {

// Visit times are Cocoa seconds; newer systems may write Unix seconds, which
// no Cocoa time reaches before 2039 and every Unix time of a phone exceeds.
constexpr double kUnixTimesFrom = 1.2e9;

}  // namespace

double UnixFromVisitTime(double value) { return value >= kUnixTimesFrom ? value : UnixFromCocoa(value); }

namespace {

std::string VisitQuery(SqliteDb& db) {
    if (!db.HasColumns("history_visits", {"history_item", "visit_time"}) ||
        !db.HasColumns("history_items", {"id", "url"})) {
        return std::string();
    }
    const std::string title = db.HasColumn("history_visits", "title") ? "v.title" : "NULL";
    return "SELECT v.visit_time, " + title +
           ", i.url FROM history_visits v LEFT JOIN history_items i ON i.id = v.history_item ORDER BY v.id";
}

}  // namespace

std::vector<SafariVisit> ReadHistoryDb(SqliteDb& db) {
    std::vector<SafariVisit> visits;
    const std::string sql = VisitQuery(db);
    if (sql.empty()) return visits;
    SqliteStatement rows = db.Prepare(sql);
    while (rows.Step()) {
        SafariVisit visit;
        if (std::optional<double> time = rows.Number(0)) visit.unix_time = UnixFromVisitTime(*time);
        visit.title = rows.Text(1);
        visit.url = rows.Text(2);
        visits.push_back(std::move(visit));
    }
    return visits;
}

std::vector<std::string> HistoryDbQueries(SqliteDb& db) { return QueriesToRun({VisitQuery(db)}); }

std::vector<SafariVisit> ReadHistoryPlist(plist_t history) {
    std::vector<SafariVisit> visits;
    plist_t dates = history && plist_get_node_type(history) == PLIST_DICT
                        ? plist_dict_get_item(history, "WebHistoryDates")
                        : nullptr;
    if (!dates || plist_get_node_type(dates) != PLIST_ARRAY) return visits;
    for (uint32_t i = 0; i < plist_array_get_size(dates); ++i) {
        plist_t entry = plist_array_get_item(dates, i);
        SafariVisit visit;
        visit.url = DictString(entry, "");  // the address is stored under the empty key
        visit.title = DictString(entry, "title");
        // The time is written as text: "468108537.890029".
        const std::string time = DictString(entry, "lastVisitedDate");
        char* end = nullptr;
        const double seconds = std::strtod(time.c_str(), &end);
        if (!time.empty() && *end == '\0') visit.unix_time = UnixFromVisitTime(seconds);
        if (visit.url.empty() && visit.title.empty()) continue;
        visits.push_back(std::move(visit));
    }
    return visits;
}

}  // namespace service

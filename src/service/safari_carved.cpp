// Kind 4 rebuilt from deleted rows: the visits of each History.db (a
// history_visits row with the address of its history_items row, deleted or
// still there), the deleted addresses none of whose visits survived, then the
// bookmarks and reading-list items of Bookmarks.db.
#include "service/backup_paths.h"
#include "service/carved_database.h"
#include "service/carved_kinds.h"
#include "service/carved_rows.h"
#include "service/newest_first.h"
#include "service/safari_reader.h"

#include <algorithm>
#include <set>
#include <unordered_map>

namespace service {
namespace {

constexpr std::int64_t kBookmarkType = 0;
constexpr std::int64_t kFolderType = 1;

// The addresses of the history_items rows still in the database, for the
// deleted visits of an address the user kept.
std::unordered_map<std::int64_t, std::string> LiveAddresses(BackupSource& backup,
                                                            const SafariPlace& place) {
    std::unordered_map<std::int64_t, std::string> addresses;
    std::unique_ptr<StoredDatabase> history =
        backup.OpenDatabase(place.domain, place.relative_path);
    if (!history || !history->db().HasColumns("history_items", {"id", "url"})) return addresses;
    SqliteStatement rows = history->db().Prepare("SELECT id, url FROM history_items");
    while (rows.Step()) addresses[rows.Int(0)] = rows.Text(1);
    return addresses;
}

void CarveVisits(BackupSource& backup, const SafariPlace& place, const std::atomic<bool>* stop,
                 std::vector<SafariVisit>* visits) {
    sqlite::CarveReport report;
    if (!CarveStoredDatabase(backup, place.domain, place.relative_path, stop, &report)) return;
    // A freed cell loses its key: its address cannot be joined to a visit.
    std::unordered_map<std::int64_t, std::string> addresses;
    std::vector<std::string> unjoinable;
    for (const CarvedRow& row : CarvedRowsOf(report, "history_items", {"id", "url"})) {
        if (row.rowid()) {
            addresses[*row.rowid()] = row.Text(1);
        } else {
            unjoinable.push_back(row.Text(1));
        }
    }
    std::unordered_map<std::int64_t, std::string> live;
    bool live_read = false;
    std::set<std::int64_t> visited_items;
    for (const CarvedRow& row :
         CarvedRowsOf(report, "history_visits", {"history_item", "visit_time", "title"})) {
        SafariVisit visit;
        if (std::optional<double> time = row.Real(1)) visit.unix_time = UnixFromVisitTime(*time);
        visit.title = row.Text(2);
        if (const std::optional<std::int64_t> item = row.Int(0)) {
            visited_items.insert(*item);
            if (auto carved = addresses.find(*item); carved != addresses.end()) {
                visit.url = carved->second;
            } else {
                if (!live_read) live = LiveAddresses(backup, place);
                live_read = true;
                if (auto kept = live.find(*item); kept != live.end()) visit.url = kept->second;
            }
        }
        visits->push_back(std::move(visit));
    }
    // An address whose visits were all written over still says where the
    // user went, with no title or time.
    for (const auto& [id, url] : addresses) {
        if (!visited_items.count(id)) unjoinable.push_back(url);
    }
    for (std::string& url : unjoinable) {
        if (!url.empty()) visits->push_back({std::string(), std::move(url), std::nullopt});
    }
}

std::vector<SafariBookmark> CarveBookmarks(BackupSource& backup, const std::atomic<bool>* stop) {
    std::vector<SafariBookmark> bookmarks;
    sqlite::CarveReport report;
    if (!CarveStoredDatabase(backup, kSafariBookmarks, stop, &report)) return bookmarks;
    const std::vector<CarvedRow> rows =
        CarvedRowsOf(report, "bookmarks", {"id", "parent", "type", "title", "url", "special_id"});
    // The reading list folder itself is seldom deleted: its id is read from
    // the live rows, and from a deleted folder that was it.
    std::set<std::int64_t> reading_lists;
    if (auto database =
            backup.OpenDatabase(kSafariBookmarks.domain, kSafariBookmarks.relative_path)) {
        if (database->db().HasColumns("bookmarks", {"id", "special_id", "title"})) {
            SqliteStatement folders = database->db().Prepare(
                "SELECT id FROM bookmarks WHERE type = 1 AND (special_id = ? OR title = ?)");
            folders.Bind(1, kReadingListSpecialId);
            folders.Bind(2, kReadingListTitle);
            while (folders.Step()) reading_lists.insert(folders.Int(0));
        }
    }
    for (const CarvedRow& row : rows) {
        if (row.Int(2) == kFolderType &&
            (row.Int(5) == kReadingListSpecialId || row.Text(3) == kReadingListTitle)) {
            if (row.Int(0)) reading_lists.insert(*row.Int(0));
        }
    }
    for (const CarvedRow& row : rows) {
        // A row whose type was lost may have been a folder: it is not guessed.
        if (row.Int(2) != kBookmarkType) continue;
        const std::optional<std::int64_t> parent = row.Int(1);
        bookmarks.push_back({row.Text(3), row.Text(4), parent && reading_lists.count(*parent) > 0});
    }
    return bookmarks;
}

}  // namespace

PlistPtr CarveSafariKind(BackupSource& backup, const std::atomic<bool>* stop) {
    std::vector<SafariVisit> visits;
    for (const SafariPlace& place : SafariHistoryPlaces(backup))
        CarveVisits(backup, place, stop, &visits);
    std::stable_sort(visits.begin(), visits.end(), [](const SafariVisit& a, const SafariVisit& b) {
        return IsNewer(a.unix_time, b.unix_time);
    });
    return SafariRecords(visits, CarveBookmarks(backup, stop));
}

}  // namespace service

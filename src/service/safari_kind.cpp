// Kind 4: Safari's history, newest visit first, then its bookmarks and its
// reading list in the order Safari shows them, each with the keys title,
// type ("History", "Bookmark" or "Reading List") and url.
#include "service/backup_paths.h"
#include "service/kind_readers.h"
#include "service/newest_first.h"
#include "service/record_builder.h"
#include "service/safari_reader.h"

#include <algorithm>
#include <iterator>
#include <set>
#include <string_view>

namespace service {
namespace {

void Append(std::vector<SafariVisit> more, std::vector<SafariVisit>* visits) {
    if (visits->empty()) {
        *visits = std::move(more);
        return;
    }
    visits->insert(visits->end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

std::vector<SafariVisit> ReadVisits(BackupSource& backup) {
    std::vector<SafariVisit> visits;
    int sources = 0;
    for (const SafariPlace& place : SafariHistoryPlaces(backup)) {
        if (auto history = backup.OpenDatabase(place.domain, place.relative_path)) {
            ++sources;
            Append(ReadHistoryDb(history->db()), &visits);
        }
    }
    if (Manifest* manifest = backup.manifest()) {
        if (auto file = manifest->Find(kSafariHistoryPlist.domain, kSafariHistoryPlist.relative_path)) {
            ++sources;
            PlistPtr history = ReadPlistFile(file->stored_path);
            Append(ReadHistoryPlist(history.get()), &visits);
        }
    }
    // Sorted through pointers: moving the visits' texts about costs more.
    std::vector<SafariVisit*> order;
    order.reserve(visits.size());
    for (SafariVisit& visit : visits) order.push_back(&visit);
    std::stable_sort(order.begin(), order.end(), [](const SafariVisit* a, const SafariVisit* b) {
        return IsNewer(a->unix_time, b->unix_time);
    });
    // A visit copied into both places of History.db is shown once. The
    // visits are all looked at before any is moved: the set holds views of
    // their URLs.
    std::vector<bool> shown(order.size(), true);
    if (sources >= 2) {
        std::set<std::pair<double, std::string_view>> seen;
        for (size_t i = 0; i < order.size(); ++i) {
            const SafariVisit& visit = *order[i];
            if (visit.unix_time && !seen.insert({*visit.unix_time, visit.url}).second) shown[i] = false;
        }
    }
    std::vector<SafariVisit> sorted;
    sorted.reserve(order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        if (shown[i]) sorted.push_back(std::move(*order[i]));
    }
    return sorted;
}

PlistPtr Record(const std::string& title, const char* type, const std::string& url) {
    RecordDict record;
    record.Text("title", title).Text("type", type).Text("url", url);
    return record.Release();
}

}  // namespace

std::vector<SafariPlace> SafariHistoryPlaces(BackupSource& backup) {
    std::vector<SafariPlace> places = {
        {kSafariHistory.domain, kSafariHistory.relative_path},
        {kSafariHistoryInApp.domain, kSafariHistoryInApp.relative_path}};
    Manifest* manifest = backup.manifest();
    if (!manifest) return places;
    static const std::string kName = "/History.db";
    for (ManifestListing& file :
         manifest->ListFolder(kSafariProfiles.domain, kSafariProfiles.relative_path)) {
        const std::string& path = file.relative_path;
        if (path.size() > kName.size() &&
            path.compare(path.size() - kName.size(), kName.size(), kName) == 0) {
            places.push_back({kSafariProfiles.domain, std::move(file.relative_path)});
        }
    }
    return places;
}

PlistPtr SafariRecords(const std::vector<SafariVisit>& visits,
                       const std::vector<SafariBookmark>& bookmarks) {
    RecordArray records;
    for (const SafariVisit& visit : visits)
        records.Append(Record(visit.title, "History", visit.url));
    for (bool reading_list : {false, true}) {
        for (const SafariBookmark& bookmark : bookmarks) {
            if (bookmark.reading_list != reading_list) continue;
            records.Append(Record(bookmark.title, reading_list ? "Reading List" : "Bookmark", bookmark.url));
        }
    }
    return records.Release();
}

PlistPtr ReadSafariKind(BackupSource& backup) {
    std::vector<SafariBookmark> bookmarks;
    if (auto database =
            backup.OpenDatabase(kSafariBookmarks.domain, kSafariBookmarks.relative_path)) {
        bookmarks = ReadBookmarks(database->db());
    }
    return SafariRecords(ReadVisits(backup), bookmarks);
}

}  // namespace service

// Reads Safari's history and bookmarks: History.db (one row per visit),
// History.plist of old devices (one entry per address) and Bookmarks.db
// (bookmarks and the reading list, as a tree of folders).
#ifndef QUILLORY_SERVICE_SAFARI_READER_H
#define QUILLORY_SERVICE_SAFARI_READER_H

#include "service/backup_source.h"
#include "service/plist_value.h"
#include "service/sqlite_db.h"

#include <optional>
#include <string>
#include <vector>

namespace service {

struct SafariVisit {
    std::string title;
    std::string url;
    std::optional<double> unix_time;
};

struct SafariBookmark {
    std::string title;
    std::string url;
    bool reading_list = false;
};

struct SafariPlace {
    std::string domain, relative_path;
};

// Every History.db the backup may hold: History.db has lived in the app's
// domain and later in HomeDomain, and a device may keep both; Safari profiles
// of iOS 17 have one each.
std::vector<SafariPlace> SafariHistoryPlaces(BackupSource& backup);

// A visit_time of History.db in Unix seconds.
double UnixFromVisitTime(double value);

std::vector<SafariVisit> ReadHistoryDb(SqliteDb& db);
std::vector<std::string> HistoryDbQueries(SqliteDb& db);
// The WebHistoryDates of a History.plist.
std::vector<SafariVisit> ReadHistoryPlist(plist_t history);

// Leaves only (folders are not bookmarks), deleted ones left out, in the
// order the tree shows them.
std::vector<SafariBookmark> ReadBookmarks(SqliteDb& db);
std::vector<std::string> BookmarksQueries(SqliteDb& db);

// The kind's records: the visits in the order given, then the bookmarks,
// then the reading list.
PlistPtr SafariRecords(const std::vector<SafariVisit>& visits,
                       const std::vector<SafariBookmark>& bookmarks);

// What Bookmarks.db names the reading list folder by, besides special_id.
inline constexpr std::int64_t kReadingListSpecialId = 3;
inline constexpr char kReadingListTitle[] = "com.apple.ReadingList";

}  // namespace service

#endif

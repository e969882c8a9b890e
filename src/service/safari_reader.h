// Reads Safari's history and bookmarks: History.db (one row per visit),
// History.plist of old devices (one entry per address) and Bookmarks.db
// (bookmarks and the reading list, as a tree of folders).
#ifndef QUILLORY_SERVICE_SAFARI_READER_H
#define QUILLORY_SERVICE_SAFARI_READER_H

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

std::vector<SafariVisit> ReadHistoryDb(SqliteDb& db);
std::vector<std::string> HistoryDbQueries(SqliteDb& db);
// The WebHistoryDates of a History.plist.
std::vector<SafariVisit> ReadHistoryPlist(plist_t history);

// Leaves only (folders are not bookmarks), deleted ones left out, in the
// order the tree shows them.
std::vector<SafariBookmark> ReadBookmarks(SqliteDb& db);
std::vector<std::string> BookmarksQueries(SqliteDb& db);

}  // namespace service

#endif

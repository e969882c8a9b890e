// Safari: History.plist (AppDomain-com.apple.mobilesafari) up to iOS 8;
// History.db in the app's domain for iOS 9 to 12 and in HomeDomain from
// iOS 13 (an iOS 13 to 16 device keeps the old one beside it; iOS 17 adds one
// per profile); Bookmarks.db (HomeDomain) on every version.
#include "sample_database.h"
#include "sample_deleted.h"
#include "sample_kind_texts.h"
#include "sample_random.h"
#include "sample_writers.h"

#include <plist/plist.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>

namespace sample {
namespace {

constexpr double kHour = 3600;
constexpr std::int64_t kMessagesPerVisit = 4;
constexpr std::int64_t kVisitsPerAddress = 25;

struct SampleVisit {
    std::string url;
    std::string title;  // empty: none stored
    double time = 0;    // Unix seconds
    bool wal_only = false;
};

std::string LongAddress() {
    std::string url = "https://example.com/long?";
    while (url.size() < 10 * 1024) url += "part=" + std::to_string(url.size()) + "&";
    return url;
}

std::vector<SampleVisit> FixedVisits(double base, bool wal) {
    std::vector<SampleVisit> visits = {
        {"https://example.com/search?q=\"quotes\"&x=<y>", text::kQuotes, base - 1 * kHour},
        {"https://example.com/a</script>", text::kScript, base - 2 * kHour},
        {"https://example.com/\xF0\x9F\x98\x80", text::kEmoji, base - 3 * kHour},
        {"https://example.com/rtl", text::kRightToLeft, base - 4 * kHour},
        {"https://example.com/bytes", text::kInvalidUtf8, base - 5 * kHour},
        {"https://example.com/untitled", "", base - 6 * kHour},
        {LongAddress(), "Long address", base - 7 * kHour},
        // The first address again, a day earlier: every visit is a record.
        {"https://example.com/search?q=\"quotes\"&x=<y>", text::kQuotes, base - 31 * kHour},
    };
    if (wal) visits.push_back({"https://example.com/last", text::kWalOnlyVisitTitle, base - 60, true});
    return visits;
}

std::vector<SampleVisit> BulkVisits(const SampleOptions& options, double base) {
    std::vector<SampleVisit> visits;
    const std::int64_t count = options.bulk_messages / kMessagesPerVisit;
    const std::int64_t addresses = std::max<std::int64_t>(1, count / kVisitsPerAddress);
    SampleRandom random(options.seed * 7907 + static_cast<std::uint64_t>(options.ios));
    for (std::int64_t i = 0; i < count; ++i) {
        const std::int64_t site = static_cast<std::int64_t>(random.Below(static_cast<std::uint64_t>(addresses)));
        visits.push_back({"https://site" + std::to_string(site) + ".example.org/page",
                          "Page " + std::to_string(site), base - 2 * 86400 - static_cast<double>(random.Below(200 * 86400))});
    }
    return visits;
}

std::string HistorySchema(int ios) {
    std::string schema =
        "CREATE TABLE history_items (id INTEGER PRIMARY KEY AUTOINCREMENT, url TEXT NOT NULL UNIQUE, "
        "domain_expansion TEXT NULL, visit_count INTEGER NOT NULL, daily_visit_counts BLOB NOT NULL, "
        "weekly_visit_counts BLOB NULL, autocomplete_triggers BLOB NULL, "
        "should_recompute_derived_visit_counts INTEGER NOT NULL";
    schema += ios >= 11 ? ", visit_count_score INTEGER NOT NULL DEFAULT 0);" : ");";
    schema +=
        "CREATE TABLE history_visits (id INTEGER PRIMARY KEY AUTOINCREMENT, history_item INTEGER NOT NULL "
        "REFERENCES history_items(id) ON DELETE CASCADE, visit_time REAL NOT NULL, title TEXT NULL, "
        "load_successful BOOLEAN NOT NULL DEFAULT 1, http_non_get BOOLEAN NOT NULL DEFAULT 0, "
        "synthesized BOOLEAN NOT NULL DEFAULT 0, redirect_source INTEGER NULL UNIQUE REFERENCES "
        "history_visits(id) ON DELETE CASCADE, redirect_destination INTEGER NULL UNIQUE REFERENCES "
        "history_visits(id) ON DELETE CASCADE, origin INTEGER NOT NULL DEFAULT 0, generation INTEGER NOT NULL "
        "DEFAULT 0";
    schema += ios >= 11 ? ", attributes INTEGER NOT NULL DEFAULT 0, score INTEGER NOT NULL DEFAULT 0);" : ");";
    schema +=
        "CREATE TABLE history_tombstones (id INTEGER PRIMARY KEY AUTOINCREMENT, start_time REAL NOT NULL, "
        "end_time REAL NOT NULL, url TEXT, generation INTEGER NOT NULL DEFAULT 0);"
        "CREATE TABLE metadata (key TEXT NOT NULL UNIQUE, value);"
        "CREATE INDEX history_item__visit_time ON history_visits (history_item, visit_time);"
        "CREATE INDEX history_visits__last_visit ON history_visits (history_item, visit_time DESC, "
        "synthesized ASC);";
    return schema;
}

class HistoryRows {
public:
    explicit HistoryRows(SampleDb& db)
        : find_(db.Prepare("SELECT id FROM history_items WHERE url = ?")),
          item_(db.Prepare("INSERT INTO history_items (url, domain_expansion, visit_count, daily_visit_counts, "
                           "should_recompute_derived_visit_counts) VALUES (?, NULL, 1, x'00', 0)")),
          count_(db.Prepare("UPDATE history_items SET visit_count = visit_count + 1 WHERE id = ?")),
          visit_(db.Prepare("INSERT INTO history_visits (history_item, visit_time, title, origin) VALUES (?, ?, ?, 0)")),
          db_(db) {}

    void Add(const SampleVisit& visit) {
        std::int64_t item = find_->QueryInt(visit.url);
        if (item < 0) {
            item_->Run(visit.url);
            item = db_.LastRowId();
        } else {
            count_->Run(item);
        }
        visit_->Run(item, visit.time - kCocoaEpochUnix, TextOrNull{visit.title});
    }

private:
    std::unique_ptr<SampleStatement> find_, item_, count_, visit_;
    SampleDb& db_;
};

// Writes a database's kept rows, given as a function, with or without
// deleted rows around them.
using AroundKept = std::function<void(SampleDb&, const std::function<void()>&)>;

void WriteHistoryDb(BackupWriter& writer, const std::string& domain, const std::string& path,
                    int ios, const std::vector<SampleVisit>& visits,
                    const AroundKept& around_kept = nullptr) {
    bool any_wal = false;
    for (const SampleVisit& visit : visits) any_wal = any_wal || visit.wal_only;
    std::function<void(SampleDb&)> wal_rows;
    if (any_wal) {
        wal_rows = [&](SampleDb& db) {
            HistoryRows rows(db);
            for (const SampleVisit& visit : visits) {
                if (visit.wal_only) rows.Add(visit);
            }
        };
    }
    WriteStoredDatabase(
        writer, domain, path,
        [&](SampleDb& db) {
            db.Exec(HistorySchema(ios));
            const auto write_kept = [&] {
                HistoryRows rows(db);
                db.Exec("BEGIN");
                for (const SampleVisit& visit : visits) {
                    if (!visit.wal_only) rows.Add(visit);
                }
                db.Exec("COMMIT");
            };
            if (around_kept) {
                around_kept(db, write_kept);
            } else {
                write_kept();
            }
        },
        wal_rows);
}

// History.plist: one entry per address, with its last visit as text.
void WriteHistoryPlist(BackupWriter& writer, const std::vector<SampleVisit>& visits) {
    std::unique_ptr<void, void (*)(plist_t)> root(plist_new_dict(), &plist_free);
    plist_dict_set_item(root.get(), "WebHistoryFileVersion", plist_new_uint(1));
    plist_t dates = plist_new_array();
    std::set<std::string> written;
    for (const SampleVisit& visit : visits) {
        if (!written.insert(visit.url).second) continue;  // the latest visit of each address
        plist_t entry = plist_new_dict();
        plist_dict_set_item(entry, "", plist_new_string(visit.url.c_str()));
        // libplist keeps only valid text; the device's own file never holds other.
        if (!visit.title.empty() && visit.title != text::kInvalidUtf8) {
            plist_dict_set_item(entry, "title", plist_new_string(visit.title.c_str()));
        }
        char seconds[64];
        std::snprintf(seconds, sizeof seconds, "%.6f", visit.time - kCocoaEpochUnix);
        plist_dict_set_item(entry, "lastVisitedDate", plist_new_string(seconds));
        plist_dict_set_item(entry, "visitCount", plist_new_uint(1));
        plist_array_append_item(dates, entry);
    }
    plist_dict_set_item(root.get(), "WebHistoryDates", dates);
    char* data = nullptr;
    uint32_t length = 0;
    plist_to_bin(root.get(), &data, &length);
    const std::string bytes(data ? data : "", length);
    std::free(data);
    writer.AddFileBytes("AppDomain-com.apple.mobilesafari", "Library/Safari/History.plist", bytes);
}

// Bookmarks.db: folders and bookmarks in one tree; the reading list is the
// folder with special_id 3.
const char kBookmarksSchema[] =
    "CREATE TABLE generations (generation INTEGER NOT NULL);"
    "CREATE TABLE sync_properties (key TEXT NOT NULL, value TEXT NOT NULL);"
    "CREATE TABLE bookmarks (id INTEGER PRIMARY KEY, special_id INTEGER DEFAULT 0, parent INTEGER, type INTEGER, "
    "title TEXT, url TEXT COLLATE NOCASE, num_children INTEGER DEFAULT 0, editable INTEGER DEFAULT 1, "
    "deletable INTEGER DEFAULT 1, hidden INTEGER DEFAULT 0, hidden_ancestor_count INTEGER DEFAULT 0, "
    "order_index INTEGER NOT NULL, external_uuid TEXT, read INTEGER DEFAULT NULL, last_modified REAL DEFAULT "
    "NULL, server_id TEXT, sync_key TEXT, sync_data BLOB, added INTEGER DEFAULT 1, deleted INTEGER DEFAULT 0, "
    "extra_attributes BLOB DEFAULT NULL, local_attributes BLOB DEFAULT NULL, fetched_icon BOOL DEFAULT 0, "
    "icon BLOB DEFAULT NULL, dav_generation INTEGER DEFAULT 0, locally_added BOOL DEFAULT 0, "
    "archive_status INTEGER DEFAULT 0, syncable BOOL DEFAULT 1, web_filter_status INTEGER DEFAULT 0);"
    "CREATE TABLE folder_ancestors (id INTEGER PRIMARY KEY, folder_id INTEGER NOT NULL, ancestor_id INTEGER NOT "
    "NULL);"
    "CREATE INDEX group_index ON bookmarks (parent, order_index);";

constexpr int kReadingListFolder = 2;

std::string ReadingListAttributes(double added) {
    std::unique_ptr<void, void (*)(plist_t)> root(plist_new_dict(), &plist_free);
    plist_t list = plist_new_dict();
    plist_dict_set_item(list, "DateAdded", plist_new_date(static_cast<int32_t>(added - kCocoaEpochUnix), 0));
    plist_dict_set_item(list, "PreviewText", plist_new_string("The first lines of the article"));
    plist_dict_set_item(root.get(), "com.apple.ReadingList", list);
    char* data = nullptr;
    uint32_t length = 0;
    plist_to_bin(root.get(), &data, &length);
    const std::string bytes(data ? data : "", length);
    std::free(data);
    return bytes;
}

// Returns the bookmarks and reading-list items a reader lists.
std::int64_t WriteBookmarks(BackupWriter& writer, double base, const AroundKept& around_kept) {
    std::int64_t listed = 0;
    WriteStoredDatabase(
        writer, "HomeDomain", "Library/Safari/Bookmarks.db",
        [&](SampleDb& db) {
            db.Exec(kBookmarksSchema);
            around_kept(db, [&] {
                auto add = db.Prepare(
                    "INSERT INTO bookmarks (id, special_id, parent, type, title, url, order_index, "
                    "read, last_modified, "
                    "deleted, extra_attributes) VALUES (?, ?, ?, ?, ?, ?, ?, NULL, ?, ?, NULL)");
                const double modified = base - 86400;  // Unix seconds in this table
                const auto folder = [&](int id, int special, int parent, const char* title,
                                        int order, int deleted) {
                    add->Run(id, special, parent, 1, title, Null{}, order, modified, deleted);
                };
                // `shown`: neither it nor a folder above it is deleted.
                const auto bookmark = [&](int id, int parent, const std::string& title,
                                          const std::string& url, int order, int deleted,
                                          bool shown) {
                    add->Run(id, 0, parent, 0, title, url, order, modified, deleted);
                    if (shown) ++listed;
                };
                db.Exec("BEGIN");
                db.Exec(
                    "INSERT INTO bookmarks (id, special_id, parent, type, title, order_index) "
                    "VALUES (0, 0, NULL, 1, 'Root', 0)");
                folder(1, 1, 0, "BookmarksBar", 0, 0);
                folder(kReadingListFolder, 3, 0, "com.apple.ReadingList", 1, 0);
                bookmark(3, 1, "Apple", "https://www.apple.com/", 1, 0, true);
                folder(4, 0, 1, "Work \"stuff\"", 0, 0);
                bookmark(5, 4, text::kQuotes, "https://example.com/?q=\"x\"&y=<z>", 0, 0, true);
                bookmark(6, 4, text::kScript, "https://example.com/</script>", 1, 0, true);
                bookmark(7, 1, text::kDeletedBookmarkTitle, "https://example.com/deleted", 2, 1,
                         false);
                folder(8, 0, 0, "Deleted folder", 3, 1);
                bookmark(9, 8, text::kDeletedBookmarkTitle, "https://example.com/in-deleted-folder",
                         0, 0, false);
                bookmark(10, 0, std::string(text::kEmoji) + " " + text::kRightToLeft,
                         "https://example.com/emoji", 2, 0, true);
                bookmark(13, 0, text::kInvalidUtf8, "https://example.com/bytes", 4, 0, true);
                auto reading = db.Prepare(
                    "INSERT INTO bookmarks (id, special_id, parent, type, title, url, order_index, "
                    "read, "
                    "extra_attributes) VALUES (?, 0, 2, 0, ?, ?, ?, ?, ?)");
                reading->Run(11, text::kReadingListTitle, "https://example.com/article?id=1", 0, 0,
                             Blob{ReadingListAttributes(base - 2 * 86400)});
                reading->Run(12, "Already read", "https://example.com/article?id=2", 1, 1,
                             Blob{ReadingListAttributes(base - 3 * 86400)});
                listed += 2;
                db.Exec("COMMIT");
            });
        },
        nullptr);
    return listed;
}

}  // namespace

void WriteSafari(WriterContext& context) {
    const int ios = context.options.ios;
    const double base = context.content.base_date;
    std::vector<SampleVisit> visits = FixedVisits(base, ios >= 9);
    for (SampleVisit& visit : BulkVisits(context.options, base)) visits.push_back(std::move(visit));
    std::stable_sort(visits.begin(), visits.end(),
                     [](const SampleVisit& a, const SampleVisit& b) { return a.time > b.time; });

    if (ios <= 8) {
        WriteHistoryPlist(context.writer, visits);
        std::set<std::string> addresses;
        for (const SampleVisit& visit : visits) addresses.insert(visit.url);
        context.summary.safari += static_cast<std::int64_t>(addresses.size());
    } else {
        const bool home = ios >= 13;
        WriteHistoryDb(context.writer, home ? "HomeDomain" : "AppDomain-com.apple.mobilesafari",
                       "Library/Safari/History.db", ios, visits,
                       [&](SampleDb& db, const std::function<void()>& write_kept) {
                           WriteHistoryWithDeleted(db, context.options, base,
                                                   "https://example.com/rtl", &context.summary,
                                                   write_kept);
                       });
        context.summary.safari += static_cast<std::int64_t>(visits.size());
        if (home && ios <= 16) {
            // The file of the app's domain stays behind: a visit it shares
            // with the new one is listed once, its own visit too.
            SampleVisit shared = visits.back();
            WriteHistoryDb(context.writer, "AppDomain-com.apple.mobilesafari", "Library/Safari/History.db", ios,
                           {shared, {"https://example.com/old-place", "Only in the old place", base - 90 * kHour}});
            context.summary.safari += 1;
        }
        if (ios >= 17) {
            WriteHistoryDb(context.writer, "HomeDomain",
                           "Library/Safari/Profiles/3B9D1C2A-5E4F-4A6B-8C7D-9E0F1A2B3C4D/History.db", ios,
                           {{"https://example.com/work", "Work profile visit", base - 9 * kHour},
                            {"https://example.com/work2", "Work profile visit", base - 10 * kHour}});
            context.summary.safari += 2;
        }
    }
    context.summary.safari += WriteBookmarks(
        context.writer, base, [&](SampleDb& db, const std::function<void()>& write_kept) {
            WriteBookmarksWithDeleted(db, context.options, kReadingListFolder, &context.summary,
                                      write_kept);
        });
}

}  // namespace sample

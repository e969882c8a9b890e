// Bookmarks.db: one table of folders (type 1) and bookmarks (type 0) linked
// by parent, ordered by order_index. The reading list is the folder with
// special_id 3 ("com.apple.ReadingList").
#include "service/safari_reader.h"

#include <algorithm>
#include <map>
#include <set>

namespace service {
namespace {

constexpr std::int64_t kBookmarkType = 0;
constexpr std::int64_t kFolderType = 1;

struct Node {
    std::int64_t id = 0;
    std::optional<std::int64_t> parent;
    bool folder = false;
    bool bookmark = false;
    bool deleted = false;
    bool reading_list_folder = false;
    std::int64_t order = 0;
    std::string title, url;
};

std::string BookmarkQuery(SqliteDb& db) {
    if (!db.HasColumns("bookmarks", {"id", "parent", "type"})) return std::string();
    return "SELECT id, parent, type, " +
           db.ColumnsOrNull("bookmarks", {"title", "url", "special_id", "deleted", "order_index"}) +
           " FROM bookmarks ORDER BY id";
}

}  // namespace

std::vector<SafariBookmark> ReadBookmarks(SqliteDb& db) {
    std::vector<SafariBookmark> bookmarks;
    const std::string sql = BookmarkQuery(db);
    if (sql.empty()) return bookmarks;
    std::map<std::int64_t, Node> nodes;
    SqliteStatement rows = db.Prepare(sql);
    while (rows.Step()) {
        Node node;
        node.id = rows.Int(0);
        if (!rows.IsNull(1)) node.parent = rows.Int(1);
        node.folder = rows.Int(2) == kFolderType;
        node.bookmark = !rows.IsNull(2) && rows.Int(2) == kBookmarkType;
        node.title = rows.Text(3);
        node.url = rows.Text(4);
        node.reading_list_folder =
            node.folder && (rows.Int(5) == kReadingListSpecialId || node.title == kReadingListTitle);
        node.deleted = rows.Int(6) != 0;
        node.order = rows.Int(7);
        nodes[node.id] = std::move(node);
    }
    // Children in their shown order; a row whose parent is missing (or is
    // itself) hangs from the top.
    std::map<std::int64_t, std::vector<const Node*>> children;
    std::vector<const Node*> roots;
    for (const auto& [id, node] : nodes) {
        const bool has_parent = node.parent && *node.parent != id && nodes.count(*node.parent);
        (has_parent ? children[*node.parent] : roots).push_back(&node);
    }
    const auto by_order = [](const Node* a, const Node* b) {
        return a->order != b->order ? a->order < b->order : a->id < b->id;
    };
    std::sort(roots.begin(), roots.end(), by_order);
    for (auto& [id, list] : children) std::sort(list.begin(), list.end(), by_order);

    // Depth first, with an explicit stack: a damaged tree may be deep.
    struct Step {
        const Node* node;
        bool in_reading_list;
    };
    std::vector<Step> stack;
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back({*it, false});
    std::set<std::int64_t> visited;
    while (!stack.empty()) {
        const Step step = stack.back();
        stack.pop_back();
        const Node& node = *step.node;
        // A deleted folder takes its contents with it; a cycle is walked once.
        if (node.deleted || !visited.insert(node.id).second) continue;
        const bool in_reading_list = step.in_reading_list || node.reading_list_folder;
        if (!node.folder) {
            if (node.bookmark) bookmarks.push_back({node.title, node.url, in_reading_list});
            continue;
        }
        auto found = children.find(node.id);
        if (found == children.end()) continue;
        for (auto it = found->second.rbegin(); it != found->second.rend(); ++it) {
            stack.push_back({*it, in_reading_list});
        }
    }
    return bookmarks;
}

std::vector<std::string> BookmarksQueries(SqliteDb& db) {
    return QueriesToRun({BookmarkQuery(db)});
}

}  // namespace service

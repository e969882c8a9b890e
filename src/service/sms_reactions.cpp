#include "service/sms_reactions.h"

#include <algorithm>

namespace service {
namespace {

// associated_message_type: 2000 + kind adds a tapback, 3000 + kind removes it.
constexpr std::int64_t kTapbackAdded = 2000;
constexpr std::int64_t kTapbackRemoved = 3000;
constexpr std::string_view kTapbackKinds[] = {"loved", "liked", "disliked", "laughed", "emphasized", "questioned"};
constexpr std::int64_t kTapbackKindCount = static_cast<std::int64_t>(std::size(kTapbackKinds));

bool InRange(std::int64_t type, std::int64_t first) { return type >= first && type < first + kTapbackKindCount; }

}  // namespace

bool IsTapback(std::int64_t associated_type) {
    return InRange(associated_type, kTapbackAdded) || InRange(associated_type, kTapbackRemoved);
}

std::string_view TapbackTarget(std::string_view associated_guid) {
    if (associated_guid.substr(0, 2) == "p:") {
        const size_t slash = associated_guid.find('/');
        return slash == std::string_view::npos ? std::string_view() : associated_guid.substr(slash + 1);
    }
    if (associated_guid.substr(0, 3) == "bp:") return associated_guid.substr(3);
    return associated_guid;
}

std::string ReactionQuery(SqliteDb& db) {
    if (!db.HasColumns("message", {"associated_message_guid", "associated_message_type"})) return std::string();
    // In the order they were left, so that a removal follows what it removes.
    return "SELECT associated_message_guid, associated_message_type, " +
           db.ColumnsOrNull("message", {"handle_id", "is_from_me"}) +
           " FROM message WHERE associated_message_type BETWEEN " + std::to_string(kTapbackAdded) + " AND " +
           std::to_string(kTapbackRemoved + kTapbackKindCount - 1) + " ORDER BY " +
           (db.HasColumn("message", "date") ? "date, ROWID" : "ROWID");
}

ReactionsByGuid ReadReactions(SqliteDb& db, const std::function<std::string(std::int64_t)>& handle_text) {
    ReactionsByGuid reactions;
    const std::string sql = ReactionQuery(db);
    if (sql.empty()) return reactions;
    SqliteStatement rows = db.Prepare(sql);
    while (rows.Step()) {
        const std::int64_t type = rows.Int(1);
        if (!IsTapback(type)) continue;
        const std::string associated_guid = rows.Text(0);
        const std::string_view target = TapbackTarget(associated_guid);
        if (target.empty()) continue;
        ReactionRecord reaction;
        reaction.from_me = rows.Int(3) != 0;
        if (!reaction.from_me) reaction.handle = handle_text(rows.Int(2));
        const bool added = InRange(type, kTapbackAdded);
        reaction.which = kTapbackKinds[type - (added ? kTapbackAdded : kTapbackRemoved)];

        std::vector<ReactionRecord>& standing = reactions[std::string(target)];
        const auto same_person = [&reaction](const ReactionRecord& other) {
            return other.from_me == reaction.from_me && other.handle == reaction.handle;
        };
        const auto removed = [&](const ReactionRecord& other) {
            return same_person(other) && (added || other.which == reaction.which);
        };
        standing.erase(std::remove_if(standing.begin(), standing.end(), removed), standing.end());
        if (added) standing.push_back(std::move(reaction));
    }
    return reactions;
}

}  // namespace service

/*
 * Gathers what links messages to chats and parties in sms.db. ReadLiveMessageLinks fills the maps
 * from the live handle, join and chat tables. AddCarvedMessageLinks must run after it, because
 * emplace leaves live entries in place. CarvedMessageChat then answers from the combined maps.
 */
#include "service/message_links.h"

#include "service/carved_rows.h"

namespace service {

CarvedMessageLinks ReadLiveMessageLinks(SqliteDb& db) {
    CarvedMessageLinks links;
    SqliteStatement handles =
        db.Prepare("SELECT ROWID, " + db.ColumnsOrNull("handle", {"id", "country"}) + " FROM handle");
    while (handles.Step()) links.handles[handles.Int(0)] = {handles.Text(1), handles.Text(2)};
    if (db.HasColumns("chat_message_join", {"chat_id", "message_id"})) {
        // emplace keeps the first chat read for a message that appears in several.
        SqliteStatement joins = db.Prepare("SELECT message_id, chat_id FROM chat_message_join");
        while (joins.Step()) links.chat_of_message.emplace(joins.Int(0), joins.Int(1));
    }
    if (db.HasColumns("chat_handle_join", {"chat_id", "handle_id"})) {
        SqliteStatement members =
            db.Prepare("SELECT chat_id, handle_id FROM chat_handle_join ORDER BY chat_id, handle_id");
        // Rows arrive ordered by chat and handle, so each chat's parties come out in handle ROWID
        // order. Members whose handle is unknown or has no id are left out.
        while (members.Step()) {
            auto handle = links.handles.find(members.Int(1));
            if (handle != links.handles.end() && !handle->second.id.empty())
                links.chat_parties[members.Int(0)].push_back(handle->second.id);
        }
    }
    if (db.HasColumns("chat", {"chat_identifier"})) {
        SqliteStatement chats = db.Prepare("SELECT ROWID, chat_identifier FROM chat");
        while (chats.Step()) {
            // Creates an entry for every chat. A chat that no member row filled takes its
            // chat_identifier as its only party.
            std::vector<std::string>& parties = links.chat_parties[chats.Int(0)];
            if (parties.empty() && !chats.Text(1).empty()) parties.push_back(chats.Text(1));
        }
    }
    return links;
}

void AddCarvedMessageLinks(const sqlite::CarveReport& report, CarvedMessageLinks* links) {
    for (const CarvedRow& row : CarvedRowsOf(report, "handle", {"ROWID", "id", "country"})) {
        // Only rows with a ROWID and an id are used. emplace leaves a live handle with the same
        // ROWID unchanged.
        if (row.rowid() && !row.Text(1).empty()) links->handles.emplace(*row.rowid(), CarvedMessageLinks::Handle{row.Text(1), row.Text(2)});
    }
    for (const CarvedRow& row : CarvedRowsOf(report, "chat_message_join", {"chat_id", "message_id", "message_date"})) {
        const std::optional<std::int64_t> chat = row.Int(0), message = row.Int(1), date = row.Int(2);
        if (!chat) continue;
        if (message) links->chat_of_message.emplace(*message, *chat);
        if (!date || *date == 0) continue;
        // Example: one row gives date D to chat 3 and a later row gives D to chat 5. chat_of_date
        // keeps 3, but D is marked as claimed by several chats, so no message finds its chat by D.
        auto [claimed, added] = links->chat_of_date.emplace(*date, *chat);
        if (!added && claimed->second != *chat) links->dates_of_several_chats.insert(*date);
    }
}

std::optional<std::int64_t> CarvedMessageChat(const CarvedMessageLinks& links, std::optional<std::int64_t> message,
                                              std::optional<std::int64_t> date) {
    // The ROWID is tried first, since a surviving join row for it is more specific than a shared
    // date.
    if (message) {
        auto chat = links.chat_of_message.find(*message);
        if (chat != links.chat_of_message.end()) return chat->second;
    }
    if (!date || *date == 0 || links.dates_of_several_chats.count(*date)) return std::nullopt;
    auto chat = links.chat_of_date.find(*date);
    if (chat == links.chat_of_date.end()) return std::nullopt;
    return chat->second;
}

}  // namespace service

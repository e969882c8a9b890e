// sms.db of iOS 6 and later: messages belong to chats through
// chat_message_join, chats to handles through chat_handle_join. From iOS 16
// a deleted message keeps its row for about 30 days: chat_recoverable_message_join
// then ties it to its chat, and recoverable_message_part may hold its parts.
#include "service/safe_file_name.h"
#include "service/sms_reader.h"
#include "service/time_text.h"
#include "service/typedstream_text.h"
#include "service/utf8_text.h"

#include <map>
#include <unordered_map>

namespace service {
namespace {

struct Handle {
    std::string id;
    std::string country;
    std::string service;
};

struct Chat {
    std::string identifier;
    std::string service;
};

std::string HandleQuery(SqliteDb& db) {
    return "SELECT ROWID, " + db.ColumnsOrNull("handle", {"id", "country", "service"}) + " FROM handle";
}

std::string ChatQuery(SqliteDb& db) {
    if (!db.HasTable("chat")) return std::string();
    return "SELECT ROWID, " + db.ColumnsOrNull("chat", {"chat_identifier", "service_name"}) + " FROM chat";
}

std::string ChatHandleQuery(SqliteDb& db) {
    if (!db.HasColumns("chat_handle_join", {"chat_id", "handle_id"})) return std::string();
    return "SELECT chat_id, handle_id FROM chat_handle_join ORDER BY chat_id, handle_id";
}

std::string AttachmentQuery(SqliteDb& db) {
    if (!db.HasColumns("message_attachment_join", {"message_id", "attachment_id"}) ||
        !db.HasTable("attachment")) {
        return std::string();
    }
    return "SELECT j.message_id, " + db.ColumnsOrNull("attachment", {"transfer_name", "filename"}) +
           " FROM message_attachment_join j JOIN attachment a ON a.ROWID = j.attachment_id"
           " ORDER BY j.message_id, j.attachment_id";
}

constexpr char kRecoverableJoin[] = "chat_recoverable_message_join";
constexpr char kRecoverableParts[] = "recoverable_message_part";

// Every message once per chat it belongs to; messages of no chat (a chat
// deleted on the device, or a database cut down) come with a NULL chat. A
// message the user deleted comes with the chat it was deleted from and a 1
// in the last column.
std::string MessageQuery(SqliteDb& db) {
    const std::string columns =
        db.ColumnsOrNull("message", {"text", "attributedBody", "handle_id", "service", "is_from_me", "date"});
    const bool live_join = db.HasColumns("chat_message_join", {"chat_id", "message_id"});
    const bool recoverable_join = db.HasColumns(kRecoverableJoin, {"chat_id", "message_id"});
    if (!live_join && !recoverable_join) return "SELECT NULL, m.ROWID, " + columns + ", 0 FROM message m";
    if (!recoverable_join) {
        return "SELECT j.chat_id, m.ROWID, " + columns +
               ", 0 FROM message m LEFT JOIN chat_message_join j ON j.message_id = m.ROWID";
    }
    // A message still joined to a chat is live, whatever the other table says.
    const std::string live = live_join ? "j.chat_id" : "NULL";
    return "SELECT COALESCE(" + live + ", r.chat_id), m.ROWID, " + columns + ", " + live +
           " IS NULL AND r.chat_id IS NOT NULL FROM message m" +
           (live_join ? " LEFT JOIN chat_message_join j ON j.message_id = m.ROWID" : "") + " LEFT JOIN " +
           kRecoverableJoin + " r ON " + live + " IS NULL AND r.message_id = m.ROWID";
}

// The stored parts of deleted messages, each an archived attributed string.
std::string RecoverablePartQuery(SqliteDb& db) {
    if (!db.HasColumns(kRecoverableParts, {"message_id", "part_index", "part_text"})) return std::string();
    return std::string("SELECT message_id, part_text FROM ") + kRecoverableParts + " ORDER BY message_id, part_index";
}

// The text of each deleted message's parts, one line per part, for the
// messages whose own row lost its text.
std::unordered_map<std::int64_t, std::string> ReadRecoverableParts(SqliteDb& db) {
    std::unordered_map<std::int64_t, std::string> texts;
    const std::string sql = RecoverablePartQuery(db);
    if (sql.empty()) return texts;
    SqliteStatement rows = db.Prepare(sql);
    while (rows.Step()) {
        const std::string part = RepairUtf8(TypedstreamText(rows.Bytes(1)));
        if (part.empty()) continue;
        std::string& text = texts[rows.Int(0)];
        if (!text.empty()) text += '\n';
        text += part;
    }
    return texts;
}

std::unordered_map<std::int64_t, std::vector<std::string>> ReadAttachmentNames(SqliteDb& db) {
    std::unordered_map<std::int64_t, std::vector<std::string>> names;
    const std::string sql = AttachmentQuery(db);
    if (sql.empty()) return names;
    SqliteStatement rows = db.Prepare(sql);
    while (rows.Step()) {
        std::string name = rows.Text(1);
        if (name.empty()) name = BaseNameOf(rows.Text(2));
        names[rows.Int(0)].push_back(std::move(name));
    }
    return names;
}

}  // namespace

bool IsChatLayout(SqliteDb& db) {
    return db.HasColumn("message", "handle_id") && db.HasTable("handle");
}

std::vector<ConversationRecord> ReadChatLayout(SqliteDb& db, const MessageSink& sink) {
    std::vector<ConversationRecord> conversations;
    if (!IsChatLayout(db)) return conversations;

    std::unordered_map<std::int64_t, Handle> handles;
    SqliteStatement handle_rows = db.Prepare(HandleQuery(db));
    while (handle_rows.Step()) {
        handles[handle_rows.Int(0)] = {handle_rows.Text(1), handle_rows.Text(2), handle_rows.Text(3)};
    }
    std::map<std::int64_t, Chat> chats;
    std::map<std::int64_t, std::vector<std::int64_t>> chat_handles;
    if (!ChatQuery(db).empty()) {
        SqliteStatement chat_rows = db.Prepare(ChatQuery(db));
        while (chat_rows.Step()) chats[chat_rows.Int(0)] = {chat_rows.Text(1), chat_rows.Text(2)};
        SqliteStatement member_rows = db.Prepare(ChatHandleQuery(db));
        while (member_rows.Step()) chat_handles[member_rows.Int(0)].push_back(member_rows.Int(1));
    }
    const auto attachments = ReadAttachmentNames(db);
    const auto recoverable_parts = ReadRecoverableParts(db);
    static const std::vector<std::string> kNoAttachments;

    // Conversations by chat; messages of no chat are gathered per handle,
    // under negative keys that no chat has.
    std::map<std::int64_t, size_t> index_of;
    const auto conversation_for = [&](std::int64_t key) -> size_t {
        auto found = index_of.find(key);
        if (found != index_of.end()) return found->second;
        index_of[key] = conversations.size();
        conversations.emplace_back();
        ConversationRecord& conversation = conversations.back();
        if (key >= 0) {
            for (std::int64_t handle : chat_handles[key]) {
                auto h = handles.find(handle);
                if (h != handles.end() && !h->second.id.empty()) conversation.handles.push_back(h->second.id);
            }
            if (conversation.handles.empty() && !chats[key].identifier.empty()) {
                conversation.handles.push_back(chats[key].identifier);
            }
        } else {
            auto h = handles.find(-key - 1);
            if (h != handles.end() && !h->second.id.empty()) conversation.handles.push_back(h->second.id);
        }
        return conversations.size() - 1;
    };
    // Every chat is listed, also one without messages.
    for (const auto& chat : chats) conversation_for(chat.first);

    SqliteStatement rows = db.Prepare(MessageQuery(db));
    while (rows.Step()) {
        MessageRecord message;
        message.row = rows.Int(1);
        const std::int64_t handle_id = rows.Int(4);
        const bool in_chat = !rows.IsNull(0) && rows.Int(0) >= 0;
        const std::int64_t chat_id = in_chat ? rows.Int(0) : -handle_id - 1;

        message.recently_deleted = rows.Int(8) != 0;
        std::string text = rows.Text(2);
        if (text.empty()) text = RepairUtf8(TypedstreamText(rows.Bytes(3)));
        if (text.empty() && message.recently_deleted) {
            auto parts = recoverable_parts.find(message.row);
            if (parts != recoverable_parts.end()) text = parts->second;
        }
        auto names = attachments.find(message.row);
        message.text = TextWithAttachments(std::move(text),
                                           names == attachments.end() ? kNoAttachments : names->second);

        const Handle* handle = nullptr;
        auto h = handles.find(handle_id);
        if (h != handles.end()) handle = &h->second;
        // A message sent to a group has no handle of its own: take the
        // country of the chat's first member.
        if (!handle && in_chat) {
            const auto& members = chat_handles[chat_id];
            if (!members.empty()) {
                auto first = handles.find(members.front());
                if (first != handles.end()) handle = &first->second;
            }
        }
        message.service = rows.Text(5);
        if (message.service.empty() && handle) message.service = handle->service;
        if (message.service.empty() && in_chat) message.service = chats[chat_id].service;
        if (handle) message.country = handle->country;
        message.from_me = rows.Int(6) != 0;
        const std::int64_t date = rows.Int(7);
        if (date != 0) message.unix_date = UnixFromCocoaMessageDate(date);
        const size_t index = conversation_for(chat_id);
        if (sink) {
            sink(index, std::move(message));
        } else {
            conversations[index].messages.push_back(std::move(message));
        }
    }
    return conversations;
}

std::vector<std::string> ChatLayoutQueries(SqliteDb& db) {
    if (!IsChatLayout(db)) return {};
    return QueriesToRun({HandleQuery(db), ChatQuery(db), ChatHandleQuery(db), AttachmentQuery(db),
                         RecoverablePartQuery(db), MessageQuery(db)});
}

}  // namespace service

// sms.db of iOS 6 and later: messages belong to chats through
// chat_message_join, chats to handles through chat_handle_join.
#include "service/safe_file_name.h"
#include "service/sms_reactions.h"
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
    return "SELECT j.message_id, " +
           db.ColumnsOrNull("attachment", {"transfer_name", "filename", "mime_type", "uti"}) +
           " FROM message_attachment_join j JOIN attachment a ON a.ROWID = j.attachment_id"
           " ORDER BY j.message_id, j.attachment_id";
}

// Every message once per chat it belongs to; messages of no chat (a chat
// deleted on the device, or a database cut down) come with a NULL chat.
std::string MessageQuery(SqliteDb& db) {
    const std::string columns =
        db.ColumnsOrNull("message", {"text", "attributedBody", "handle_id", "service", "is_from_me", "date", "guid",
                                     "associated_message_type", "date_edited", "date_retracted"});
    if (!db.HasColumns("chat_message_join", {"chat_id", "message_id"})) {
        return "SELECT NULL, m.ROWID, " + columns + " FROM message m";
    }
    return "SELECT j.chat_id, m.ROWID, " + columns +
           " FROM message m LEFT JOIN chat_message_join j ON j.message_id = m.ROWID";
}

using AttachmentsByMessage = std::unordered_map<std::int64_t, std::vector<AttachmentRecord>>;

AttachmentsByMessage ReadAttachments(SqliteDb& db) {
    AttachmentsByMessage attachments;
    const std::string sql = AttachmentQuery(db);
    if (sql.empty()) return attachments;
    SqliteStatement rows = db.Prepare(sql);
    while (rows.Step()) {
        AttachmentRecord attachment;
        attachment.device_path = rows.Text(2);
        attachment.file_name = rows.Text(1);
        if (attachment.file_name.empty()) attachment.file_name = std::string(BaseNameOf(attachment.device_path));
        attachment.mime_type = rows.Text(3);
        attachment.uti = rows.Text(4);
        attachments[rows.Int(0)].push_back(std::move(attachment));
    }
    return attachments;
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
    AttachmentsByMessage attachments = ReadAttachments(db);
    ReactionsByGuid reactions = ReadReactions(db, [&handles](std::int64_t handle_id) {
        auto h = handles.find(handle_id);
        return h == handles.end() ? std::string() : h->second.id;
    });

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
        // Tapbacks were folded onto the messages they point at.
        if (IsTapback(rows.Int(9))) continue;
        MessageRecord message;
        message.row = rows.Int(1);
        const std::int64_t handle_id = rows.Int(4);
        const bool in_chat = !rows.IsNull(0) && rows.Int(0) >= 0;
        const std::int64_t chat_id = in_chat ? rows.Int(0) : -handle_id - 1;

        std::string text = rows.Text(2);
        const bool stored_nothing = text.empty() && rows.Bytes(3).empty();
        if (text.empty()) text = RepairUtf8(TypedstreamText(rows.Bytes(3)));
        message.text = TextWithoutObjectMarks(std::move(text));
        // A message in several chats lists its attachments and reactions in each.
        auto files = attachments.find(message.row);
        if (files != attachments.end()) message.attachments = files->second;
        auto standing = reactions.find(rows.Text(8));
        if (standing != reactions.end()) message.reactions = standing->second;
        // An unsent message keeps its date of editing and loses its text and
        // body; later versions also date the unsending.
        message.unsent = rows.Int(11) != 0 || (rows.Int(10) != 0 && stored_nothing && message.attachments.empty());
        message.edited = rows.Int(10) != 0 && !message.unsent;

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
                         ReactionQuery(db), MessageQuery(db)});
}

}  // namespace service

// sms.db of iOS 5: one message table. SMS rows carry Unix dates and the
// direction in "flags"; iMessage rows ("madrid") carry Cocoa dates and the
// direction in "madrid_flags" and may keep their text only in
// "madrid_attributedBody". Conversations are message groups whose
// members are listed in group_member; MMS parts live in msg_pieces.
#include "service/sms_reader.h"
#include "service/time_text.h"
#include "service/typedstream_text.h"
#include "service/utf8_text.h"

#include <map>
#include <unordered_map>

namespace service {
namespace {

constexpr std::int64_t kSmsSentBit = 1;  // flags 3 sent, 2 received
// madrid_flags of sent iMessages (36869, 45061) have this bit, received
// ones (12289) do not.
constexpr std::int64_t kMadridSentBit = 4;

// Each column this version's table may lack is selected as NULL when absent, so every column keeps
// the fixed index ReadSingleTableLayout reads it by: 0 ROWID, 1 address, and so on through 12
// madrid_attributedBody.
std::string MessageQuery(SqliteDb& db) {
    return "SELECT ROWID, " +
           db.ColumnsOrNull("message", {"address", "date", "text", "flags", "group_id", "country", "is_madrid",
                                        "madrid_handle", "madrid_flags", "madrid_service", "madrid_roomname",
                                        "madrid_attributedBody"}) +
           " FROM message ORDER BY ROWID";
}

// An empty string means the table or its columns are absent: the caller then skips it and
// QueriesToRun drops it. Members come grouped by group_id, each group in stored order.
std::string MemberQuery(SqliteDb& db) {
    if (!db.HasColumns("group_member", {"group_id", "address"})) return std::string();
    return "SELECT group_id, address FROM group_member ORDER BY group_id, ROWID";
}

// Parts come per message in part_id order where that column exists, else in stored order;
// content_loc (column 3) is NULL when missing.
std::string PieceQuery(SqliteDb& db) {
    if (!db.HasColumns("msg_pieces", {"message_id", "content_type", "data"})) return std::string();
    return "SELECT message_id, content_type, data, " + db.ColumnsOrNull("msg_pieces", {"content_loc"}) +
           " FROM msg_pieces ORDER BY message_id, " + (db.HasColumn("msg_pieces", "part_id") ? "part_id" : "ROWID");
}

struct Pieces {
    std::string text;
    std::vector<AttachmentRecord> attachments;
};

// Maps each message ROWID to its parts. Every text/plain part (a prefix match, so one with
// parameters too) joins the text before it after a newline, and every other part except the SMIL
// layout becomes an attachment named by content_loc.
std::unordered_map<std::int64_t, Pieces> ReadPieces(SqliteDb& db) {
    std::unordered_map<std::int64_t, Pieces> pieces;
    const std::string sql = PieceQuery(db);
    if (sql.empty()) return pieces;
    SqliteStatement rows = db.Prepare(sql);
    while (rows.Step()) {
        Pieces& message = pieces[rows.Int(0)];
        const std::string type = rows.Text(1);
        if (type.compare(0, 10, "text/plain") == 0) {
            if (!message.text.empty()) message.text += '\n';
            message.text += rows.Text(2);
        } else if (type != "application/smil") {  // the layout of the parts, not content
            AttachmentRecord attachment;
            attachment.file_name = rows.Text(3);
            attachment.mime_type = type;
            message.attachments.push_back(std::move(attachment));
        }
    }
    return pieces;
}

}  // namespace

std::vector<ConversationRecord> ReadSingleTableLayout(SqliteDb& db, const MessageSink& sink) {
    std::vector<ConversationRecord> conversations;
    // Without date and text columns there is no message table of this layout, and no conversations
    // are returned.
    if (!db.HasColumns("message", {"date", "text"})) return conversations;

    std::map<std::int64_t, std::vector<std::string>> members;
    const std::string member_sql = MemberQuery(db);
    if (!member_sql.empty()) {
        SqliteStatement rows = db.Prepare(member_sql);
        while (rows.Step()) members[rows.Int(0)].push_back(rows.Text(1));
    }
    const auto pieces = ReadPieces(db);

    // Keys map to indexes in `conversations`, so conversations come out in the order their first
    // message appears in ROWID order.
    std::map<std::string, size_t> index_of;
    SqliteStatement rows = db.Prepare(MessageQuery(db));
    while (rows.Step()) {
        const bool madrid = rows.Int(7) != 0;
        const std::int64_t group = rows.Int(5);
        std::string address = rows.Text(1);
        if (madrid && address.empty()) address = rows.Text(8);
        const std::string room = rows.Text(11);

        std::string key;
        std::vector<std::string> handles;
        // A message joins its group when group_id is positive, else its iMessage room, else its
        // address. For example, group 7 gives key "group:7" with the group's members as handles,
        // and a group with no member rows falls back to the row's address.
        if (group > 0) {
            key = "group:" + std::to_string(group);
            handles = members[group];
        } else if (madrid && !room.empty()) {
            key = "room:" + room;
        } else {
            key = "address:" + address;
        }
        if (handles.empty() && !address.empty()) handles.push_back(address);

        // Handles come only from the row that opens a conversation; later rows add none.
        auto found = index_of.find(key);
        if (found == index_of.end()) {
            found = index_of.emplace(key, conversations.size()).first;
            conversations.emplace_back();
            conversations.back().handles = handles;
        }

        MessageRecord message;
        message.row = rows.Int(0);
        const std::int64_t date = rows.Int(2);
        // A zero date is left unset. iMessage dates are Cocoa seconds converted by UnixFromCocoa;
        // SMS dates are used as they are.
        if (date != 0) message.unix_date = madrid ? UnixFromCocoa(static_cast<double>(date)) : date;
        std::string text = rows.Text(3);
        auto parts = pieces.find(message.row);
        if (parts != pieces.end()) {
            // The row's own text column wins; part text fills it only when it is empty, and for
            // iMessages the archived body comes last.
            if (text.empty()) text = parts->second.text;
            message.attachments = parts->second.attachments;
        }
        // iMessages may keep their text only in the archived body, as later
        // versions do in attributedBody.
        if (text.empty() && madrid) text = RepairUtf8(TypedstreamText(rows.Bytes(12)));
        message.text = TextWithoutObjectMarks(std::move(text));
        message.from_me = madrid ? (rows.Int(9) & kMadridSentBit) != 0 : (rows.Int(4) & kSmsSentBit) != 0;
        // Non-iMessage rows are always "SMS"; iMessage rows take madrid_service, or "iMessage"
        // when it is empty.
        message.service = madrid ? rows.Text(10) : "SMS";
        if (madrid && message.service.empty()) message.service = "iMessage";
        message.country = rows.Text(6);
        // With a sink, each message goes out at once with its conversation's index, and the
        // returned conversations keep only their handles.
        if (sink) {
            sink(found->second, std::move(message));
        } else {
            conversations[found->second].messages.push_back(std::move(message));
        }
    }
    return conversations;
}

// The same guard and the same three queries that ReadSingleTableLayout prepares, leaving out those
// whose tables or columns are absent.
std::vector<std::string> SingleTableLayoutQueries(SqliteDb& db) {
    if (!db.HasColumns("message", {"date", "text"})) return {};
    return QueriesToRun({MemberQuery(db), PieceQuery(db), MessageQuery(db)});
}

}  // namespace service

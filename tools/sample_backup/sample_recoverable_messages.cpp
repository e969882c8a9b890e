#include "sample_recoverable_messages.h"

#include "sample_database.h"
#include "sample_kind_texts.h"
#include "sample_typedstream.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace sample {
namespace {

constexpr double kDay = 86400;
// The conversation of the fixed content that gets deleted messages, and the
// one whose every message was deleted.
constexpr char kKeptConversation[] = "+14155550101";
constexpr char kDeletedConversation[] = "+13105550142";

const char kSchema[] =
    "CREATE TABLE chat_recoverable_message_join (chat_id INTEGER REFERENCES chat (ROWID) ON DELETE CASCADE, "
    "message_id INTEGER REFERENCES message (ROWID) ON DELETE CASCADE, delete_date INTEGER, "
    "ck_sync_state INTEGER DEFAULT 0, PRIMARY KEY (chat_id, message_id), CHECK (delete_date != 0));"
    "CREATE TABLE recoverable_message_part (chat_id INTEGER REFERENCES chat (ROWID) ON DELETE CASCADE, "
    "message_id INTEGER REFERENCES message (ROWID) ON DELETE CASCADE, part_index INTEGER, delete_date INTEGER, "
    "part_text BLOB NOT NULL, ck_sync_state INTEGER DEFAULT 0, PRIMARY KEY (chat_id, message_id, part_index), "
    "CHECK (delete_date != 0));";

std::int64_t Nanoseconds(double unix_seconds) {
    return static_cast<std::int64_t>(unix_seconds - kCocoaEpochUnix) * 1000000000LL;
}

class RecoverableRows {
public:
    RecoverableRows(SampleDb& db, double base_date) : db_(db), delete_date_(Nanoseconds(base_date - kDay)) {
        message_ = db.Prepare(
            "INSERT INTO message (guid, text, handle_id, attributedBody, service, date, is_from_me, is_read, "
            "is_sent, is_delivered, is_finished, account) VALUES (?,?,?,?,'iMessage',?,?,1,?,1,1,"
            "'e:sample@example.com')");
        join_ = db.Prepare(
            "INSERT INTO chat_recoverable_message_join (chat_id, message_id, delete_date) VALUES (?,?,?)");
        part_ = db.Prepare(
            "INSERT INTO recoverable_message_part (chat_id, message_id, part_index, delete_date, part_text) "
            "VALUES (?,?,?,?,?)");
        guids_ = db.Prepare("SELECT count(*) FROM message")->QueryInt();
    }

    // A deleted message whose row keeps its text; its row.
    std::int64_t Add(std::int64_t chat, std::int64_t handle, const std::string& text, double date, bool from_me) {
        return AddRow(chat, handle, TextOrNull{text}, AttributedBody(text), date, from_me);
    }

    // A deleted message whose row lost its text: only its parts keep it.
    void AddInParts(std::int64_t chat, std::int64_t handle, const std::vector<std::string>& parts, double date) {
        const std::int64_t row = AddRow(chat, handle, TextOrNull{""}, std::string(), date, true);
        for (size_t i = 0; i < parts.size(); ++i) {
            part_->Run(chat, row, static_cast<std::int64_t>(i), delete_date_, Blob{AttributedBody(parts[i])});
        }
    }

private:
    std::int64_t AddRow(std::int64_t chat, std::int64_t handle, TextOrNull text, const std::string& body,
                        double date, bool from_me) {
        const std::string guid = "DELETED-MSG-" + std::to_string(++guids_);
        message_->Run(guid, text, from_me ? 0 : handle, Blob{body}, Nanoseconds(date), from_me ? 1 : 0,
                      from_me ? 1 : 0);
        const std::int64_t row = db_.LastRowId();
        join_->Run(chat, row, delete_date_);
        return row;
    }

    SampleDb& db_;
    std::int64_t delete_date_;
    std::unique_ptr<SampleStatement> message_, join_, part_;
    std::int64_t guids_ = 0;
};

}  // namespace

void AddRecoverableMessages(SampleDb& db, double base_date, SampleSummary& summary) {
    db.Exec(kSchema);
    db.Exec("BEGIN");
    RecoverableRows rows(db, base_date);
    // Between the conversation's second and third messages, so that the order
    // by date puts it among the live ones.
    const std::int64_t kept_chat =
        db.Prepare("SELECT ROWID FROM chat WHERE chat_identifier = ?")->QueryInt(kKeptConversation);
    const std::int64_t kept_handle =
        db.Prepare("SELECT ROWID FROM handle WHERE id = ? AND service = 'iMessage'")->QueryInt(kKeptConversation);
    const double conversation_start = base_date - 2 * kDay;
    rows.Add(kept_chat, kept_handle, text::kRecoverableMessage, conversation_start + 90, false);
    // The parts are the lines of the text as the reader gives it.
    std::vector<std::string> parts;
    const std::string in_parts = text::kRecoverablePartsMessage;
    for (size_t start = 0; start <= in_parts.size();) {
        const size_t end = std::min(in_parts.find('\n', start), in_parts.size());
        parts.push_back(in_parts.substr(start, end - start));
        start = end + 1;
    }
    rows.AddInParts(kept_chat, kept_handle, parts, conversation_start + 150);

    // A conversation deleted as a whole: its chat stays, with no live message.
    db.Prepare("INSERT INTO handle (id, country, service, uncanonicalized_id) VALUES (?, 'us', 'iMessage', ?)")
        ->Run(kDeletedConversation, kDeletedConversation);
    const std::int64_t handle = db.LastRowId();
    db.Prepare("INSERT INTO chat (guid, style, state, chat_identifier, service_name) VALUES (?, 45, 3, ?, 'iMessage')")
        ->Run(std::string("iMessage;-;") + kDeletedConversation, kDeletedConversation);
    const std::int64_t chat = db.LastRowId();
    db.Prepare("INSERT INTO chat_handle_join (chat_id, handle_id) VALUES (?,?)")->Run(chat, handle);
    rows.Add(chat, handle, text::kDeletedConversationMessage, base_date - 40 * kDay, false);
    db.Exec("COMMIT");

    summary.conversations += 1;
    summary.messages += 3;
    summary.recently_deleted_messages += 3;
}

}  // namespace sample

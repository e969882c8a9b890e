// sms.db: message, handle and chat tables with their joins from iOS 6 (dates
// in nanoseconds from iOS 11), one message table with message groups on iOS 5.
#include "sample_database.h"
#include "sample_deleted.h"
#include "sample_message_features.h"
#include "sample_recoverable_messages.h"
#include "sample_typedstream.h"
#include "sample_writers.h"

#include <cmath>

namespace sample {
namespace {

constexpr char kObjectReplacement[] = "\xEF\xBF\xBC";
// madrid_flags of iOS 5 iMessages.
constexpr int kMadridSent = 36869, kMadridReceived = 12289;
// flags of iOS 5 SMS rows.
constexpr int kSmsSent = 3, kSmsReceived = 2;

std::string ChatSchema(int ios) {
    const bool modern = ios >= 11;
    std::string schema =
        "CREATE TABLE _SqliteDatabaseProperties (key TEXT, value TEXT, UNIQUE(key));"
        "CREATE TABLE message (ROWID INTEGER PRIMARY KEY AUTOINCREMENT, guid TEXT UNIQUE NOT NULL, text TEXT, "
        "replace INTEGER DEFAULT 0, service_center TEXT, handle_id INTEGER DEFAULT 0, subject TEXT, country TEXT, "
        "attributedBody BLOB, version INTEGER DEFAULT 0, type INTEGER DEFAULT 0, service TEXT, account TEXT, "
        "account_guid TEXT, error INTEGER DEFAULT 0, date INTEGER, date_read INTEGER, date_delivered INTEGER, "
        "is_delivered INTEGER DEFAULT 0, is_finished INTEGER DEFAULT 0, is_emote INTEGER DEFAULT 0, "
        "is_from_me INTEGER DEFAULT 0, is_empty INTEGER DEFAULT 0, is_delayed INTEGER DEFAULT 0, "
        "is_auto_reply INTEGER DEFAULT 0, is_prepared INTEGER DEFAULT 0, is_read INTEGER DEFAULT 0, "
        "is_system_message INTEGER DEFAULT 0, is_sent INTEGER DEFAULT 0, has_dd_results INTEGER DEFAULT 0, "
        "is_service_message INTEGER DEFAULT 0, is_forward INTEGER DEFAULT 0, was_downgraded INTEGER DEFAULT 0, "
        "is_archive INTEGER DEFAULT 0, cache_has_attachments INTEGER DEFAULT 0, cache_roomnames TEXT, "
        "was_data_detected INTEGER DEFAULT 0, was_deduplicated INTEGER DEFAULT 0";
    if (modern) {
        schema +=
            ", is_audio_message INTEGER DEFAULT 0, is_played INTEGER DEFAULT 0, date_played INTEGER, "
            "item_type INTEGER DEFAULT 0, other_handle INTEGER DEFAULT 0, group_title TEXT, "
            "group_action_type INTEGER DEFAULT 0, share_status INTEGER DEFAULT 0, "
            "share_direction INTEGER DEFAULT 0, is_expirable INTEGER DEFAULT 0, expire_state INTEGER DEFAULT 0, "
            "message_action_type INTEGER DEFAULT 0, message_source INTEGER DEFAULT 0, "
            "associated_message_guid TEXT, associated_message_type INTEGER DEFAULT 0, balloon_bundle_id TEXT, "
            "payload_data BLOB, expressive_send_style_id TEXT, associated_message_range_location INTEGER DEFAULT 0, "
            "associated_message_range_length INTEGER DEFAULT 0, time_expressive_send_played INTEGER, "
            "message_summary_info BLOB, ck_sync_state INTEGER DEFAULT 0, ck_record_id TEXT, "
            "ck_record_change_tag TEXT, destination_caller_id TEXT";
    }
    schema += ");";
    schema +=
        "CREATE TABLE handle (ROWID INTEGER PRIMARY KEY AUTOINCREMENT UNIQUE, id TEXT NOT NULL, country TEXT, "
        "service TEXT NOT NULL, uncanonicalized_id TEXT, UNIQUE (id, service));"
        "CREATE TABLE chat (ROWID INTEGER PRIMARY KEY AUTOINCREMENT, guid TEXT UNIQUE NOT NULL, style INTEGER, "
        "state INTEGER, account_id TEXT, properties BLOB, chat_identifier TEXT, service_name TEXT, room_name TEXT, "
        "account_login TEXT, is_archived INTEGER DEFAULT 0, last_addressed_handle TEXT";
    schema += modern ? ", display_name TEXT, group_id TEXT, is_filtered INTEGER, successful_query INTEGER);" : ");";
    schema +=
        "CREATE TABLE attachment (ROWID INTEGER PRIMARY KEY AUTOINCREMENT, guid TEXT UNIQUE NOT NULL, "
        "created_date INTEGER DEFAULT 0, start_date INTEGER DEFAULT 0, filename TEXT, uti TEXT, mime_type TEXT, "
        "transfer_state INTEGER DEFAULT 0, is_outgoing INTEGER DEFAULT 0";
    schema += modern ? ", user_info BLOB, transfer_name TEXT, total_bytes INTEGER DEFAULT 0);" : ");";
    schema +=
        "CREATE TABLE chat_handle_join (chat_id INTEGER REFERENCES chat (ROWID) ON DELETE CASCADE, handle_id "
        "INTEGER REFERENCES handle (ROWID) ON DELETE CASCADE, UNIQUE(chat_id, handle_id));"
        "CREATE TABLE message_attachment_join (message_id INTEGER REFERENCES message (ROWID) ON DELETE CASCADE, "
        "attachment_id INTEGER REFERENCES attachment (ROWID) ON DELETE CASCADE, UNIQUE(message_id, "
        "attachment_id));"
        "CREATE TABLE chat_message_join (chat_id INTEGER REFERENCES chat (ROWID) ON DELETE CASCADE, message_id "
        "INTEGER REFERENCES message (ROWID) ON DELETE CASCADE, ";
    schema += modern ? "message_date INTEGER DEFAULT 0, " : "";
    schema += "PRIMARY KEY (chat_id, message_id));";
    if (ios >= 9) schema += "CREATE INDEX chat_message_join_idx_message_id_only ON chat_message_join(message_id);";
    schema += EditSchema(ios);
    return schema;
}

class ChatRows {
public:
    ChatRows(SampleDb& db, int ios) : db_(db), ios_(ios), feature_rows_(db, ios) {
        const bool modern = ios >= 11;
        handle_ = db.Prepare("INSERT INTO handle (id, country, service, uncanonicalized_id) VALUES (?,?,?,?)");
        chat_ = db.Prepare(modern ? "INSERT INTO chat (guid, style, state, chat_identifier, service_name, "
                                    "room_name, display_name) VALUES (?,?,3,?,?,?,?)"
                                  : "INSERT INTO chat (guid, style, state, chat_identifier, service_name, "
                                    "room_name) VALUES (?,?,3,?,?,?)");
        member_ = db.Prepare("INSERT INTO chat_handle_join (chat_id, handle_id) VALUES (?,?)");
        message_ = db.Prepare(
            "INSERT INTO message (guid, text, handle_id, attributedBody, service, date, date_read, is_from_me, "
            "is_read, is_sent, is_delivered, is_finished, cache_has_attachments, account) "
            "VALUES (?,?,?,?,?,?,?,?,1,?,1,1,?,'e:sample@example.com')");
        join_ = db.Prepare(modern ? "INSERT INTO chat_message_join (chat_id, message_id, message_date) VALUES (?,?,?)"
                                  : "INSERT INTO chat_message_join (chat_id, message_id) VALUES (?,?)");
        attachment_ = db.Prepare(modern ? "INSERT INTO attachment (guid, created_date, filename, uti, mime_type, "
                                          "transfer_state, transfer_name, total_bytes) VALUES (?,?,?,?,?,5,?,?)"
                                        : "INSERT INTO attachment (guid, created_date, filename, uti, mime_type, "
                                          "transfer_state) VALUES (?,?,?,?,?,5)");
        attachment_join_ = db.Prepare("INSERT INTO message_attachment_join (message_id, attachment_id) VALUES (?,?)");
        find_handle_ = db.Prepare("SELECT ROWID FROM handle WHERE id = ? AND service = ?");
        // Rows written only into the -wal continue the numbering.
        chats_ = db.Prepare("SELECT count(*) FROM chat")->QueryInt();
        messages_ = db.Prepare("SELECT count(*) FROM message")->QueryInt();
    }

    void Add(const SampleConversation& conversation) {
        std::vector<std::int64_t> handles;
        for (const std::string& id : conversation.handles) handles.push_back(Handle(id, conversation));
        const bool group = conversation.handles.size() > 1;
        const std::string identifier = group ? "chat" + std::to_string(100000 + ++chats_) : conversation.handles[0];
        const std::string guid = conversation.service + (group ? ";+;" : ";-;") + identifier;
        if (ios_ >= 11) {
            chat_->Run(guid, group ? 43 : 45, identifier, conversation.service, TextOrNull{group ? identifier : ""},
                       TextOrNull{group ? "Group \xF0\x9F\x8E\x89" : ""});
        } else {
            chat_->Run(guid, group ? 43 : 45, identifier, conversation.service, TextOrNull{group ? identifier : ""});
        }
        const std::int64_t chat = db_.LastRowId();
        for (std::int64_t handle : handles) member_->Run(chat, handle);

        std::vector<std::string> guids;
        for (size_t index = 0; index < conversation.messages.size(); ++index) {
            const SampleMessage& message = conversation.messages[index];
            const SampleMessageFeatures& features = conversation.FeaturesOf(index);
            const std::int64_t date = MessageDate(message.date);
            const bool has_attachment = !message.attachment.empty();
            std::string text = has_attachment ? kObjectReplacement : message.text;
            // Modern devices keep the text in attributedBody as well; some
            // messages only there.
            const bool with_body = (ios_ >= 11 || message.body_only) && !message.text_null;
            const std::string body = with_body ? AttributedBody(text, features.body_layout) : std::string();
            const std::int64_t sender =
                message.from_me ? (group ? 0 : handles[0]) : handles[static_cast<size_t>(message.sender)];
            const std::string guid = "MSG-" + std::to_string(++messages_);
            const bool no_text = message.text_null || message.body_only;
            message_->Run(guid, TextOrNull{no_text ? "" : text}, sender, Blob{body}, conversation.service, date,
                          message.from_me ? 0 : date, message.from_me ? 1 : 0, message.from_me ? 1 : 0,
                          has_attachment ? 1 : 0);
            const std::int64_t row = db_.LastRowId();
            if (ios_ >= 11) {
                join_->Run(chat, row, date);
            } else {
                join_->Run(chat, row);
            }
            if (has_attachment) AddAttachment(row, message.attachment, date);
            guids.push_back(guid);
            feature_rows_.Add(row, features, date, guids);
        }
    }

private:
    std::int64_t MessageDate(double unix_seconds) const {
        const double cocoa = unix_seconds - kCocoaEpochUnix;
        const auto whole = static_cast<std::int64_t>(cocoa);
        if (ios_ < 11) return whole;
        // Nanoseconds keep what fraction of a second the date has.
        return whole * 1000000000LL + std::llround((cocoa - static_cast<double>(whole)) * 1e9);
    }

    std::int64_t Handle(const std::string& id, const SampleConversation& conversation) {
        const std::int64_t existing = find_handle_->QueryInt(id, conversation.service);
        if (existing >= 0) return existing;
        handle_->Run(id, conversation.country, conversation.service, id);
        return db_.LastRowId();
    }

    void AddAttachment(std::int64_t message, const std::string& name, std::int64_t date) {
        const std::string guid = "ATT-" + std::to_string(message);
        const std::string path = "~/Library/SMS/Attachments/4a/10/" + guid + "/" + name;
        if (ios_ >= 11) {
            attachment_->Run(guid, date, path, "public.heic", "image/heic", name, 482133);
        } else {
            attachment_->Run(guid, date, path, "public.heic", "image/heic");
        }
        attachment_join_->Run(message, db_.LastRowId());
    }

    SampleDb& db_;
    int ios_;
    std::unique_ptr<SampleStatement> handle_, chat_, member_, message_, join_, attachment_, attachment_join_,
        find_handle_;
    MessageFeatureRows feature_rows_;
    std::int64_t chats_ = 0;
    std::int64_t messages_ = 0;
};

const char kSingleTableSchema[] =
    "CREATE TABLE _SqliteDatabaseProperties (key TEXT, value TEXT, UNIQUE(key));"
    "CREATE TABLE message (ROWID INTEGER PRIMARY KEY AUTOINCREMENT, address TEXT, date INTEGER, text TEXT, "
    "flags INTEGER, replace INTEGER, svc_center TEXT, group_id INTEGER, association_id INTEGER, height INTEGER, "
    "UIFlags INTEGER, version INTEGER, subject TEXT, country TEXT, headers BLOB, recipients BLOB, read INTEGER, "
    "madrid_attributedBody BLOB, madrid_handle TEXT, madrid_version INTEGER, madrid_guid TEXT, "
    "madrid_type INTEGER, madrid_roomname TEXT, madrid_service TEXT, madrid_account TEXT, "
    "madrid_account_guid TEXT, madrid_flags INTEGER, madrid_attachmentInfo BLOB, madrid_url TEXT, "
    "madrid_error INTEGER, is_madrid INTEGER DEFAULT 0, madrid_date_read INTEGER, "
    "madrid_date_delivered INTEGER);"
    "CREATE TABLE msg_group (ROWID INTEGER PRIMARY KEY AUTOINCREMENT, type INTEGER, newest_message INTEGER, "
    "unread_count INTEGER, hash INTEGER);"
    "CREATE TABLE group_member (ROWID INTEGER PRIMARY KEY AUTOINCREMENT, group_id INTEGER, address TEXT, "
    "country TEXT);"
    "CREATE TABLE msg_pieces (ROWID INTEGER PRIMARY KEY AUTOINCREMENT, message_id INTEGER, data BLOB, "
    "part_id INTEGER, preview_part INTEGER, content_type TEXT, height INTEGER, version INTEGER, flags INTEGER, "
    "content_id TEXT, content_loc TEXT, headers BLOB);"
    "CREATE INDEX message_group_index ON message(group_id, ROWID);";

class SingleTableRows {
public:
    explicit SingleTableRows(SampleDb& db) : db_(db) {
        group_ = db.Prepare("INSERT INTO msg_group (type, newest_message, unread_count, hash) VALUES (?, 0, 0, 0)");
        member_ = db.Prepare("INSERT INTO group_member (group_id, address, country) VALUES (?,?,?)");
        message_ = db.Prepare(
            "INSERT INTO message (address, date, text, flags, group_id, country, read, is_madrid, madrid_handle, "
            "madrid_service, madrid_flags, madrid_guid) VALUES (?,?,?,?,?,?,1,?,?,?,?,?)");
        piece_ = db.Prepare(
            "INSERT INTO msg_pieces (message_id, data, part_id, content_type, content_loc) VALUES (?,?,?,?,?)");
        body_only_ = db.Prepare("UPDATE message SET text = NULL, madrid_attributedBody = ? WHERE ROWID = ?");
        madrid_ = db.Prepare("SELECT count(*) FROM message")->QueryInt();
    }

    void Add(const SampleConversation& conversation) {
        const bool group_chat = conversation.handles.size() > 1;
        group_->Run(group_chat ? 1 : 0);
        const std::int64_t group = db_.LastRowId();
        for (const std::string& handle : conversation.handles) member_->Run(group, handle, conversation.country);
        for (const SampleMessage& message : conversation.messages) {
            const bool has_attachment = !message.attachment.empty();
            // Pictures travel as MMS, whose parts live in msg_pieces.
            const bool madrid = conversation.service != "SMS" && !has_attachment;
            const std::string& address = conversation.handles[message.from_me ? 0 : static_cast<size_t>(message.sender)];
            const auto date = static_cast<std::int64_t>(madrid ? message.date - kCocoaEpochUnix : message.date);
            const std::string text = message.text_null || has_attachment ? "" : message.text;
            if (madrid) {
                message_->Run(Null{}, date, TextOrNull{text}, 0, group, conversation.country, 1, address,
                              conversation.service, message.from_me ? kMadridSent : kMadridReceived,
                              "MADRID-" + std::to_string(++madrid_));
                if (message.body_only) body_only_->Run(Blob{AttributedBody(message.text)}, db_.LastRowId());
            } else {
                message_->Run(address, date, TextOrNull{text}, message.from_me ? kSmsSent : kSmsReceived, group,
                              conversation.country, 0, Null{}, Null{}, Null{}, Null{});
            }
            if (has_attachment) {
                const std::int64_t row = db_.LastRowId();
                piece_->Run(row, Blob{"<smil/>"}, 0, "application/smil", "smil.xml");
                piece_->Run(row, Blob{"\xFF\xD8\xFF\xE0"}, 1, "image/jpeg", message.attachment);
            }
        }
    }

private:
    SampleDb& db_;
    std::unique_ptr<SampleStatement> group_, member_, message_, piece_, body_only_;
    std::int64_t madrid_ = 0;
};

// Tapbacks are rows of the message table but no messages of their own.
std::int64_t MessageCount(const SampleConversation& conversation) {
    std::int64_t count = 0;
    for (size_t index = 0; index < conversation.messages.size(); ++index) {
        count += conversation.FeaturesOf(index).tapback == 0 ? 1 : 0;
    }
    return count;
}

template <typename Rows>
void AddConversations(SampleDb& db, const SampleContent& content, int ios, bool wal_only) {
    Rows rows(db, ios);
    db.Exec("BEGIN");
    for (const SampleConversation& conversation : content.conversations) {
        if (conversation.wal_only == wal_only) rows.Add(conversation);
    }
    db.Exec("COMMIT");
}

// The single-table layout needs no version; give it the same constructor.
class SingleTableRowsFor : public SingleTableRows {
public:
    SingleTableRowsFor(SampleDb& db, int) : SingleTableRows(db) {}
};

}  // namespace

void WriteMessages(WriterContext& context) {
    const SampleContent& content = context.content;
    const int ios = context.options.ios;
    bool any_wal = false;
    for (const SampleConversation& conversation : content.conversations) {
        ++context.summary.conversations;
        context.summary.messages += MessageCount(conversation);
        if (conversation.wal_only) {
            any_wal = true;
            context.summary.wal_only_messages += static_cast<std::int64_t>(conversation.messages.size());
        }
    }
    const bool chat_layout = ios >= 6;
    std::function<void(SampleDb&)> wal_rows;
    if (any_wal) {
        wal_rows = [&](SampleDb& db) {
            if (chat_layout) {
                AddConversations<ChatRows>(db, content, ios, true);
            } else {
                AddConversations<SingleTableRowsFor>(db, content, ios, true);
            }
        };
    }
    WriteStoredDatabase(
        context.writer, "HomeDomain", "Library/SMS/sms.db",
        [&](SampleDb& db) {
            if (chat_layout) {
                db.Exec(ChatSchema(ios));
                AddConversations<ChatRows>(db, content, ios, false);
                if (ios >= 16) AddRecoverableMessages(db, content.base_date, context.summary);
                if (ios >= 12) AddDeletedMessages(db, context.options, content.base_date, &context.summary);
            } else {
                db.Exec(kSingleTableSchema);
                AddConversations<SingleTableRowsFor>(db, content, ios, false);
            }
        },
        wal_rows);
}

}  // namespace sample

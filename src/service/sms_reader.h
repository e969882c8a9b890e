// Reads conversations from sms.db in its two layouts: message / handle /
// chat tables (iOS 6 and later) and the single message table of iOS 5.
#ifndef QUILLORY_SERVICE_SMS_READER_H
#define QUILLORY_SERVICE_SMS_READER_H

#include "service/sqlite_db.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace service {

struct MessageRecord {
    std::int64_t row = 0;
    std::optional<double> unix_date;
    std::string text;  // already valid UTF-8
    std::string service;
    std::string country;
    bool from_me = false;
    // Deleted by the user but still kept by iOS (16 and later) for a while,
    // ready to be put back.
    bool recently_deleted = false;
};

struct ConversationRecord {
    std::vector<std::string> handles;  // the other parties, phone or e-mail
    std::vector<MessageRecord> messages;  // in stored order; empty when a sink takes them
};

// Takes each message as it is read, with the index of its conversation, so
// that a large database is never held twice in memory.
using MessageSink = std::function<void(size_t conversation, MessageRecord&& message)>;

// Whether the database has the layout of iOS 6 and later.
bool IsChatLayout(SqliteDb& db);

// Without a sink the messages are kept in their conversations.
std::vector<ConversationRecord> ReadChatLayout(SqliteDb& db, const MessageSink& sink = nullptr);
std::vector<ConversationRecord> ReadSingleTableLayout(SqliteDb& db, const MessageSink& sink = nullptr);
std::vector<std::string> ChatLayoutQueries(SqliteDb& db);
std::vector<std::string> SingleTableLayoutQueries(SqliteDb& db);

// A message's text with its attachments named: each U+FFFC (the mark of an
// attachment's place) becomes "[Attachment: name]", and a message without
// text reads as the list of its attachments.
std::string TextWithAttachments(std::string text, const std::vector<std::string>& attachments);

}  // namespace service

#endif

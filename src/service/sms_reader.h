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

// A file sent with a message, as the database describes it.
struct AttachmentRecord {
    std::string file_name;  // transfer_name, else the last part of device_path
    std::string mime_type;  // as the database gives it; may be empty
    std::string uti;        // the uniform type identifier; may be empty
    // Where the device kept the file ("~/Library/SMS/Attachments/..."); empty
    // when it was never downloaded.
    std::string device_path;
};

// A tapback left on a message.
struct ReactionRecord {
    std::string handle;  // the reacting party; empty when from this device
    bool from_me = false;
    std::string which;  // loved, liked, disliked, laughed, emphasized, questioned
};

struct MessageRecord {
    std::int64_t row = 0;
    std::optional<double> unix_date;
    std::string text;  // already valid UTF-8, without U+FFFC attachment marks
    std::string service;
    std::string country;
    bool from_me = false;
    bool edited = false;
    bool unsent = false;
    std::vector<AttachmentRecord> attachments;
    std::vector<ReactionRecord> reactions;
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

// A note's text with its attachments named: each U+FFFC (the mark of an
// attachment's place) becomes "[Attachment: name]", and a note without
// text reads as the list of its attachments.
std::string TextWithAttachments(std::string text, const std::vector<std::string>& attachments);

// A message's text without the U+FFFC marks of its attachments' places (the
// attachments travel beside the text); empty when nothing else is left.
std::string TextWithoutObjectMarks(std::string text);

}  // namespace service

#endif

// Tapbacks of sms.db (iOS 10 and later): rows of their own in the message
// table that point at the message they react to. They are folded onto that
// message rather than shown as messages.
#ifndef QUILLORY_SERVICE_SMS_REACTIONS_H
#define QUILLORY_SERVICE_SMS_REACTIONS_H

#include "service/sms_reader.h"
#include "service/sqlite_db.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace service {

// Whether an associated_message_type marks a tapback or its removal.
bool IsTapback(std::int64_t associated_type);

// The guid of the message an associated_message_guid points at: without its
// "p:N/" (part N of the message) or "bp:" prefix.
std::string_view TapbackTarget(std::string_view associated_guid);

// The reactions still standing on each message, by the message's guid: a
// later tapback of the same person replaces theirs, a removal takes it back.
// `handle_text` gives the phone number or e-mail of a handle_id.
using ReactionsByGuid = std::unordered_map<std::string, std::vector<ReactionRecord>>;
ReactionsByGuid ReadReactions(SqliteDb& db, const std::function<std::string(std::int64_t)>& handle_text);
std::string ReactionQuery(SqliteDb& db);

}  // namespace service

#endif

// What the live tables of sms.db and their carved rows still tell of the
// parties and chats of deleted messages: the handles, the chat of each
// message and the parties of each chat.
#ifndef QUILLORY_SERVICE_MESSAGE_LINKS_H
#define QUILLORY_SERVICE_MESSAGE_LINKS_H

#include "service/record_carver.h"
#include "service/sqlite_db.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace service {

struct CarvedMessageLinks {
    struct Handle {
        std::string id;
        std::string country;
    };
    std::unordered_map<std::int64_t, Handle> handles;               // by ROWID
    std::unordered_map<std::int64_t, std::int64_t> chat_of_message;  // message ROWID to chat ROWID
    // From iOS 11 a join row repeats its message's date: a carved message,
    // whose ROWID the freed cell rarely keeps, finds its chat by that date
    // when a single chat claims it.
    std::unordered_map<std::int64_t, std::int64_t> chat_of_date;
    std::unordered_set<std::int64_t> dates_of_several_chats;
    std::map<std::int64_t, std::vector<std::string>> chat_parties;   // chat ROWID to handle ids
};

// The links of the live tables of a database of the chat layout.
CarvedMessageLinks ReadLiveMessageLinks(SqliteDb& db);

// Deleted handle and join rows fill what the live tables no longer hold; a
// live row wins over an old copy of it.
void AddCarvedMessageLinks(const sqlite::CarveReport& report, CarvedMessageLinks* links);

// The chat of a carved message, by its ROWID, else by its date; none when
// neither tells, or the date is claimed by several chats.
std::optional<std::int64_t> CarvedMessageChat(const CarvedMessageLinks& links, std::optional<std::int64_t> message,
                                              std::optional<std::int64_t> date);

}  // namespace service

#endif

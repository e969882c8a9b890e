// Reads calls from the two call-history databases: CallHistory.storedata
// (Core Data, iOS 8 and later) and call_history.db (iOS 7 and earlier).
#ifndef QUILLORY_SERVICE_CALL_HISTORY_READER_H
#define QUILLORY_SERVICE_CALL_HISTORY_READER_H

#include "service/sqlite_db.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace service {

// ZCALLTYPE values of the Core Data store.
constexpr std::int64_t kCallTypeFaceTimeVideo = 8;
constexpr std::int64_t kCallTypeFaceTimeAudio = 16;
// Bits of call.flags in the old database.
constexpr std::int64_t kLegacyOutgoingBit = 1;
constexpr std::int64_t kLegacyFaceTimeBit = 16;

struct CallRecord {
    enum class Direction { kIncoming, kOutgoing, kMissed };
    enum class Medium { kPhone, kFaceTime, kFaceTimeAudio, kFaceTimeVideo };

    std::string name;
    std::string address;
    std::optional<double> unix_date;
    double duration = 0;
    Direction direction = Direction::kIncoming;
    bool direction_known = true;  // false for a carved call whose columns that tell were lost
    Medium medium = Medium::kPhone;
    std::string unique_id;  // the store's own id, to merge the temporary store
    std::int64_t row = 0;   // keeps the stored order among equal dates
};

std::vector<CallRecord> ReadCallStore(SqliteDb& db);
std::vector<CallRecord> ReadCallLegacy(SqliteDb& db);

// The query texts these readers run on the given database (for measuring).
std::vector<std::string> CallStoreQueries(SqliteDb& db);
std::vector<std::string> CallLegacyQueries(SqliteDb& db);

// "Incoming", "Outgoing" or "Missed", followed by " FaceTime Audio",
// " FaceTime Video" or " FaceTime" when the call was not a phone call.
std::string CallTypeText(const CallRecord& call);

}  // namespace service

#endif

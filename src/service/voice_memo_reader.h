// Reads recordings from the voice-memo databases: Recordings.db (table
// ZRECORDING, iOS 11 and earlier) and CloudRecordings.db (ZCLOUDRECORDING,
// iOS 12 and later).
#ifndef QUILLORY_SERVICE_VOICE_MEMO_READER_H
#define QUILLORY_SERVICE_VOICE_MEMO_READER_H

#include "service/sqlite_db.h"

#include <optional>
#include <string>
#include <vector>

namespace service {

struct VoiceMemoRecord {
    std::optional<double> unix_date;
    double duration = 0;  // seconds
    std::string title;    // the label the user gave; may be empty
    std::string audio;    // ZPATH: a device path or a file name
};

std::vector<VoiceMemoRecord> ReadVoiceMemos(SqliteDb& db);
std::vector<std::string> VoiceMemoQueries(SqliteDb& db);

}  // namespace service

#endif

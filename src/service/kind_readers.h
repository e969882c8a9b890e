// One function per kind code: reads what the backup holds of that kind and
// returns the property-list array of dictionaries that GetKindData hands out.
// A kind that cannot be read yields an empty array.
#ifndef QUILLORY_SERVICE_KIND_READERS_H
#define QUILLORY_SERVICE_KIND_READERS_H

#include "domain/kind_code.h"
#include "service/backup_source.h"
#include "service/plist_value.h"

#include <functional>

namespace service {

// Takes each record of a kind as it is made.
using RecordSink = std::function<void(PlistPtr record)>;

PlistPtr ReadCallHistoryKind(BackupSource& backup);
PlistPtr ReadContactsKind(BackupSource& backup, bool carving_follows = false);
PlistPtr ReadMessagesKind(BackupSource& backup);
// The same conversations, handed to `take` one at a time, in the same order.
// With `carving_follows`, what the carve of Messages needs of the live tables
// is left on the backup's hand-over while the database is open.
void ReadMessagesKind(BackupSource& backup, const RecordSink& take, bool carving_follows = false);
PlistPtr ReadNotesKind(BackupSource& backup);
PlistPtr ReadSafariKind(BackupSource& backup);
PlistPtr ReadCalendarKind(BackupSource& backup);
PlistPtr ReadRemindersKind(BackupSource& backup);
PlistPtr ReadVoiceMemosKind(BackupSource& backup);
PlistPtr ReadCameraRollKind(BackupSource& backup);
PlistPtr ReadPhotosKind(BackupSource& backup);

// Dispatches on the kind code; an unknown code gives an empty array.
PlistPtr ReadKind(BackupSource& backup, int kind);

// Hands ReadKind's records to `take` one at a time, in the same order; a
// record lives only until the call returns. Messages, the largest kind, never exist whole:
// each conversation is made when its turn comes.
// With `carving_follows`, the kind's carve comes next in the same scan and
// may take what this read leaves for it.
void ForEachKindRecord(BackupSource& backup, int kind, const std::function<void(plist_t record)>& take,
                       bool carving_follows = false);

}  // namespace service

#endif

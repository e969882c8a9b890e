// One function per kind code: reads what the backup holds of that kind and
// returns the property-list array of dictionaries that GetKindData hands out.
// A kind that cannot be read yields an empty array.
#ifndef QUILLORY_SERVICE_KIND_READERS_H
#define QUILLORY_SERVICE_KIND_READERS_H

#include "domain/kind_code.h"
#include "service/backup_source.h"
#include "service/plist_value.h"

namespace service {

PlistPtr ReadCallHistoryKind(BackupSource& backup);
PlistPtr ReadContactsKind(BackupSource& backup);
PlistPtr ReadMessagesKind(BackupSource& backup);
PlistPtr ReadNotesKind(BackupSource& backup);
PlistPtr ReadSafariKind(BackupSource& backup);
PlistPtr ReadCalendarKind(BackupSource& backup);
PlistPtr ReadRemindersKind(BackupSource& backup);
PlistPtr ReadVoiceMemosKind(BackupSource& backup);
PlistPtr ReadCameraRollKind(BackupSource& backup);
PlistPtr ReadPhotosKind(BackupSource& backup);

// Dispatches on the kind code; an unknown code gives an empty array.
PlistPtr ReadKind(BackupSource& backup, int kind);

}  // namespace service

#endif

#include "service/kind_readers.h"

namespace service {

PlistPtr ReadKind(BackupSource& backup, int kind) {
    // The contents of an encrypted backup cannot be read without its
    // password; until it is unlocked, its kinds come back empty. So do those
    // of a backup listed as unreadable, which no caller is to open.
    if (backup.locked() || !backup.info().readable) return PlistPtr(plist_new_array());
    switch (kind) {
        case 0: return ReadCallHistoryKind(backup);
        case 1: return ReadContactsKind(backup);
        case 2: return ReadMessagesKind(backup);
        case 3: return ReadNotesKind(backup);
        case 4: return ReadSafariKind(backup);
        case 5: return ReadCalendarKind(backup);
        case 6: return ReadRemindersKind(backup);
        case 7: return ReadVoiceMemosKind(backup);
        case 8: return ReadCameraRollKind(backup);
        case 9: return ReadPhotosKind(backup);
        default: return PlistPtr(plist_new_array());
    }
}

}  // namespace service

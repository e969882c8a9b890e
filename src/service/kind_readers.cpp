#include "service/kind_readers.h"

namespace service {

PlistPtr ReadKind(BackupSource& backup, int kind) {
    // The contents of an encrypted backup cannot be read without its
    // password; until it is unlocked, its kinds come back empty. So do those
    // of a backup listed as unreadable, which no caller is to open.
    if (backup.locked() || !backup.info().readable) return PlistPtr(plist_new_array());
    switch (kind) {
        case kKindCallHistory: return ReadCallHistoryKind(backup);
        case kKindContacts: return ReadContactsKind(backup);
        case kKindMessages: return ReadMessagesKind(backup);
        case kKindNotes: return ReadNotesKind(backup);
        case kKindSafari: return ReadSafariKind(backup);
        case kKindCalendar: return ReadCalendarKind(backup);
        case kKindReminders: return ReadRemindersKind(backup);
        case kKindVoiceMemos: return ReadVoiceMemosKind(backup);
        case kKindCameraRoll: return ReadCameraRollKind(backup);
        case kKindPhotos: return ReadPhotosKind(backup);
        default: return PlistPtr(plist_new_array());
    }
}

}  // namespace service

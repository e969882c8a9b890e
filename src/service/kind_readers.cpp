#include "service/kind_readers.h"

#include <cstdint>

namespace service {

namespace {

// The contents of an encrypted backup cannot be read without its password;
// until it is unlocked, its kinds come back empty. So do those of a backup
// listed as unreadable, which no caller is to open.
bool Readable(const BackupSource& backup) { return !backup.locked() && backup.info().readable; }

}  // namespace

PlistPtr ReadKind(BackupSource& backup, int kind) {
    if (!Readable(backup)) return PlistPtr(plist_new_array());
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

void ForEachKindRecord(BackupSource& backup, int kind, const std::function<void(plist_t record)>& take,
                       bool carving_follows) {
    if (kind == kKindMessages) {
        if (Readable(backup))
            ReadMessagesKind(backup, [&take](PlistPtr record) { take(record.get()); }, carving_follows);
        return;
    }
    const PlistPtr records = kind == kKindContacts && Readable(backup) ? ReadContactsKind(backup, carving_follows)
                                                                       : ReadKind(backup, kind);
    for (std::uint32_t i = 0; i < plist_array_get_size(records.get()); ++i) take(plist_array_get_item(records.get(), i));
}

}  // namespace service

// The records of a kind rebuilt from what its databases deleted: one
// function per kind, each giving the same dictionaries as the kind's live
// reader with "deleted" set to "carved" and whatever could not be read back
// left empty. Carving reads the stored files' bytes and never opens them
// with the SQLite library.
#ifndef QUILLORY_SERVICE_CARVED_KINDS_H
#define QUILLORY_SERVICE_CARVED_KINDS_H

#include "service/backup_source.h"
#include "service/deleted_mark.h"
#include "service/plist_value.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace service {

PlistPtr CarveCallHistoryKind(BackupSource& backup, const std::atomic<bool>* stop);
PlistPtr CarveContactsKind(BackupSource& backup, const std::atomic<bool>* stop);
// Conversations of carved messages, by the chat their join row names, else
// by their party; messages with neither share the one conversation marked
// with kUnknownConversationKey, whose phone and names are empty. The phone
// of a chat's conversation lists its parties as the live conversation of
// that chat does, by which the window puts the messages of a chat the user
// still has into its live conversation.
PlistPtr CarveMessagesKind(BackupSource& backup, const std::atomic<bool>* stop);
inline constexpr char kUnknownConversationKey[] = "unknown";
PlistPtr CarveNotesKind(BackupSource& backup, const std::atomic<bool>* stop);
PlistPtr CarveSafariKind(BackupSource& backup, const std::atomic<bool>* stop);
PlistPtr CarveCalendarKind(BackupSource& backup, const std::atomic<bool>* stop);
PlistPtr CarveRemindersKind(BackupSource& backup, const std::atomic<bool>* stop);
PlistPtr CarveVoiceMemosKind(BackupSource& backup, const std::atomic<bool>* stop);

// What a kind's live records say, as carving compares its records with them;
// filled one live record at a time, so the records need not be kept.
class LiveRecordKeys {
public:
    explicit LiveRecordKeys(int kind);
    // A record as GetKindData gives it (for Messages, a conversation).
    void Add(plist_t record);
    // Whether a carved record (for Messages, a carved message) says the same
    // as one added. The first question after an Add sorts the keys: the
    // keys are asked from one thread at a time, as they are filled.
    bool Says(plist_t record) const;

private:
    bool by_message_;
    // The keys of what they say: one word each, sorted by the first question
    // once all are added (the records come first, the questions after).
    mutable std::vector<std::uint64_t> keys_;
    mutable bool sorted_ = true;
};

// Dispatches on the kind code, then leaves out every carved record that says
// the same as one of `live` (the kind's live records, may be null): an old
// copy of a row that is still there is not a deleted record. Kinds with
// nothing to carve (the media) give an empty array; so does a stop. For
// Messages the comparison and the mark go message by message: a carved
// message with the text, date and direction of a live one is left out, and
// a conversation left without messages with it; the conversations kept,
// made of carved messages only, carry the mark as well.
PlistPtr CarveKind(BackupSource& backup, int kind, plist_t live, const std::atomic<bool>* stop);
// The same, compared with live records already added to `live`.
PlistPtr CarveKind(BackupSource& backup, int kind, const LiveRecordKeys& live, const std::atomic<bool>* stop);

}  // namespace service

#endif

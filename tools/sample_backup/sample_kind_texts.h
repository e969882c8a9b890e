// Texts that the fixed records of notes, Safari, calendars, reminders, voice
// memos and photos carry, for tests to look for in what a reader gives.
// The awkward texts of sample_content.h (quotes, script, emoji, right to
// left, invalid UTF-8) are used by these records too.
#ifndef QUILLORY_SAMPLE_KIND_TEXTS_H
#define QUILLORY_SAMPLE_KIND_TEXTS_H

namespace sample {
namespace text {

// Notes.
extern const char kLockedNoteTitle[];       // a password-protected note
extern const char kDeletedNoteTitle[];      // marked for deletion: listed as deleted (never from notes.sqlite)
extern const char kRecentlyDeletedNoteTitle[];  // in the "Recently Deleted" folder (iOS 12 and later)
extern const char kDamagedNoteSnippet[];    // the preview of a body that does not decode
extern const char kAttachmentNoteText[];    // a body with two attachments, as read
extern const char kUntitledNoteFirstLine[];  // the first line of a note stored without a title
extern const char kLegacyHtmlText[];        // an HTML body of notes.sqlite, as read
extern const char kLeftBehindNoteTitle[];   // in the old notes file only, beside a newer store
extern const char kWalOnlyNoteTitle[];

// Safari.
extern const char kWalOnlyVisitTitle[];
extern const char kReadingListTitle[];
extern const char kDeletedBookmarkTitle[];  // never listed, nor what its deleted folder held

// Calendar and reminders.
extern const char kBirthdayEventTitle[];     // made from the address book: never listed
extern const char kFloatingEventTitle[];     // all day, without a time zone
extern const char kFloatingEventStart[];     // its start as every zone reads it
extern const char kLocatedEventTitle[];
extern const char kWalOnlyEventTitle[];
extern const char kCompletedReminderTitle[];
extern const char kDeletedReminderTitle[];  // marked for deletion: never listed
extern const char kWalOnlyReminderTitle[];

// Messages the user deleted, kept by iOS 16 and later.
extern const char kRecoverableMessage[];       // in a conversation that has live messages
extern const char kRecoverablePartsMessage[];  // its text only in the kept parts, one line each
extern const char kDeletedConversationMessage[];  // of a conversation that has nothing else

// Photos in the library's trash (iOS 9 and later), named as no bulk photo is.
extern const char kTrashedPhotoPath[];          // its file is in the backup
extern const char kTrashedUnlistedPhotoPath[];  // its file is in the backup, of a type not listed
extern const char kTrashedGonePhotoPath[];      // its file is not

// Voice memos.
extern const char kMissingAudioMemoTitle[];  // its audio file is not in the backup
extern const char kEscapingMemoTitle[];      // a label with separators and ".."
extern const char kWalOnlyMemoTitle[];

}  // namespace text
}  // namespace sample

#endif

#include "sample_kind_texts.h"

namespace sample {
namespace text {

const char kLockedNoteTitle[] = "Diary (locked)";
const char kDeletedNoteTitle[] = "Thrown away";
const char kRecentlyDeletedNoteTitle[] = "Moved to Recently Deleted";
const char kDamagedNoteSnippet[] = "What the device showed of a damaged note";
const char kAttachmentNoteText[] = "Receipt:\n[Attachment: receipt.jpeg]\nand the budget [Attachment: Budget 2023]";
const char kUntitledNoteFirstLine[] = "First line of an untitled note";
const char kLegacyHtmlText[] = "Fish & \"chips\" <b>\n\nLine two \xF0\x9F\x98\x80 caf\xC3\xA9\nLast line";
const char kLeftBehindNoteTitle[] = "Still in the old notes file";
const char kWalOnlyNoteTitle[] = "A note only in the write-ahead log";

const char kWalOnlyVisitTitle[] = "A visit only in the write-ahead log";
const char kReadingListTitle[] = "Read later: \"long\" article";
const char kDeletedBookmarkTitle[] = "Deleted bookmark";

const char kBirthdayEventTitle[] = "Zo\xC3\xAB's birthday";
const char kFloatingEventTitle[] = "Holiday (all day)";
const char kFloatingEventStart[] = "2022-12-25 00:00:00";
const char kLocatedEventTitle[] = "Team meeting";
const char kWalOnlyEventTitle[] = "An event only in the write-ahead log";
const char kCompletedReminderTitle[] = "Buy milk";
const char kDeletedReminderTitle[] = "Reminder marked for deletion";
const char kWalOnlyReminderTitle[] = "A reminder only in the write-ahead log";

const char kRecoverableMessage[] = "Deleted by mistake";
const char kRecoverablePartsMessage[] = "First part of a deleted message\nand its second part";
const char kDeletedConversationMessage[] = "The only message of a deleted conversation";

const char kTrashedPhotoPath[] = "Media/DCIM/100APPLE/IMG_1007.JPG";
const char kTrashedUnlistedPhotoPath[] = "Media/DCIM/100APPLE/IMG_1008.AVIF";
const char kTrashedGonePhotoPath[] = "Media/DCIM/100APPLE/IMG_1098.JPG";

const char kMissingAudioMemoTitle[] = "Recording whose audio is gone";
const char kEscapingMemoTitle[] = "../Lecture/notes\\..";
const char kWalOnlyMemoTitle[] = "A memo only in the write-ahead log";

}  // namespace text
}  // namespace sample

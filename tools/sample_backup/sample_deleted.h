// Records a sample backup writes and then deletes, with SQLite's secure
// delete off as on the device, so that their bytes stay in the database's
// free space for the carver to find. They are added to the kept records
// rather than taken from them, so the live counts do not change. Their texts
// begin with kDeletedMark, by which tests find what came back.
#ifndef QUILLORY_SAMPLE_DELETED_H
#define QUILLORY_SAMPLE_DELETED_H

#include "sample_backup.h"
#include "sample_content.h"
#include "sample_sqlite.h"

#include <cstdint>
#include <functional>
#include <string>

namespace sample {

extern const char kDeletedMark[];  // "Deleted sample"

// How many records of each kind a backup deletes: a few, and more at a
// larger scale.
std::int64_t DeletedRecordCount(const SampleOptions& options);

// Around the writing of the kept rows: the doomed rows are written in a
// transaction of their own, first (as a user deletes old records) or, where
// the kept rows' keys must stay those of a backup without deleted records,
// after them, and deleted once all are written.
enum class DoomedRows { kBeforeKept, kAfterKept };
void WithDeletedRows(SampleDb& db, DoomedRows order, const std::function<void()>& write_doomed,
                     const std::function<void()>& write_kept, const std::string& delete_sql);

// Calls of the call-history store (iOS 8 and later), keys from `*next_key`
// on, around `write_kept`.
void WriteCallsWithDeleted(SampleDb& db, const SampleOptions& options, double base_date, std::int64_t* next_key,
                           SampleSummary* summary, const std::function<void()>& write_kept);

// The phone number and e-mail given to the address book's first kept person
// and then removed from it.
extern const char kRemovedContactPhone[];
extern const char kRemovedContactEmail[];

// People of AddressBook.sqlitedb, each with a phone number and an e-mail,
// written by `add_person` as the kept ones are, after `write_kept`; then the
// phone number and e-mail of the first kept person that the user removed.
// Those deleted long ago are deleted at once, their rows freed in the file:
// every other one of them carries a note long enough to fill a page of its
// own, so that its row keeps its key; the others share pages, and lose it.
// Those deleted of late, and the removed values, go with
// DeleteRecentContacts, called once the rows a -wal file holds are being
// written (the file's older page images then keep them whole) or at once
// when the database has no -wal. It gives the number of people it deleted.
void WriteContactsWithDeleted(SampleDb& db, const SampleOptions& options, SampleSummary* summary,
                              const std::function<void(const Person&)>& add_person,
                              const std::function<void()>& write_kept);
std::int64_t DeleteRecentContacts(SampleDb& db);

// Events, and up to iOS 12 reminders, of Calendar.sqlitedb around `write_kept`.
void WriteCalendarWithDeleted(SampleDb& db, const SampleOptions& options, double base_date, SampleSummary* summary,
                              const std::function<void()>& write_kept);

// Recordings of CloudRecordings.db (iOS 12 and later) around `write_kept`.
void WriteCloudMemosWithDeleted(SampleDb& db, const SampleOptions& options, double base_date, SampleSummary* summary,
                                const std::function<void()>& write_kept);

// Messages added to sms.db (the layout of iOS 11 and later) after its kept
// ones and deleted: half in a live chat, their join rows deleted with them
// (received ones from its party, some with their text only in the archived
// body); half sent from this device in that chat with their join rows
// overwritten, so that neither their chat nor a party can be found.
void AddDeletedMessages(SampleDb& db, const SampleOptions& options, double base_date, SampleSummary* summary);

// Notes of NoteStore.sqlite (iOS 9 and later), each with its note-data row,
// keys from `*next_key` on, around `write_kept`; `note_entity` and
// `creation_column` are those of the store's release.
void WriteNoteStoreWithDeleted(SampleDb& db, const SampleOptions& options, double base_date,
                               int note_entity, const std::string& creation_column,
                               std::int64_t* next_key, SampleSummary* summary,
                               const std::function<void()>& write_kept);

// Safari's History.db (iOS 9 and later) around `write_kept`: addresses
// visited once and deleted with their visit, and a deleted visit of the kept
// address `kept_url`.
void WriteHistoryWithDeleted(SampleDb& db, const SampleOptions& options, double base_date,
                             const std::string& kept_url, SampleSummary* summary,
                             const std::function<void()>& write_kept);

// Bookmarks and reading-list items of Bookmarks.db around `write_kept`,
// which writes the reading list folder with id `reading_list`.
void WriteBookmarksWithDeleted(SampleDb& db, const SampleOptions& options,
                               std::int64_t reading_list, SampleSummary* summary,
                               const std::function<void()>& write_kept);

}  // namespace sample

#endif

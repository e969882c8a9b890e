// Kind 3: every note, newest first, with the keys create_date, title and
// body, and deleted for a note in iOS's trash.
#include "service/backup_paths.h"
#include "service/deleted_mark.h"
#include "service/kind_readers.h"
#include "service/newest_first.h"
#include "service/notes_reader.h"
#include "service/record_builder.h"
#include "service/time_text.h"

#include <algorithm>

namespace service {

PlistPtr NoteRecords(const std::vector<NoteRecord>& notes) {
    RecordArray records;
    for (const NoteRecord* note : NewestFirstOrder(notes, [](const NoteRecord& n) { return n.unix_created; })) {
        RecordDict record;
        record
            .Text("create_date",
                  note->unix_created ? LocalTimeText(*note->unix_created) : std::string())
            .Text("title", note->title)
            .Text("body", note->body);
        if (note->recently_deleted) record.Text(kDeletedKey, kRecentlyDeleted);
        records.Append(record.Release());
    }
    return records.Release();
}

PlistPtr ReadNotesKind(BackupSource& backup) {
    std::vector<NoteRecord> notes;
    std::set<std::int64_t> moved;
    NoteBodyBudget budget;
    if (auto store = backup.OpenDatabase(kNoteStore.domain, kNoteStore.relative_path)) {
        notes = ReadNoteStore(store->db(), budget);
        for (const NoteRecord& note : notes) {
            if (note.legacy_row) moved.insert(*note.legacy_row);
        }
    }
    // The old file may outlive the move to the new store; what it still holds
    // that the new store does not is kept.
    if (auto legacy = backup.OpenDatabase(kLegacyNotes.domain, kLegacyNotes.relative_path)) {
        for (NoteRecord& note : ReadLegacyNotes(legacy->db(), moved, budget)) notes.push_back(std::move(note));
    }
    return NoteRecords(std::move(notes));
}

}  // namespace service

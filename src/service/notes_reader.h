// Reads notes from the two notes databases: NoteStore.sqlite (iOS 9 and
// later; bodies are gzipped protocol buffers) and notes.sqlite (earlier;
// bodies are HTML).
#ifndef QUILLORY_SERVICE_NOTES_READER_H
#define QUILLORY_SERVICE_NOTES_READER_H

#include "service/note_body_limit.h"
#include "service/plist_value.h"
#include "service/sqlite_db.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace service {

struct NoteRecord {
    std::int64_t row = 0;
    std::optional<double> unix_created;
    std::string title;
    std::string body;  // plain text
    // For notes moved over from notes.sqlite: the row they were there.
    std::optional<std::int64_t> legacy_row;
    // In the "Recently Deleted" folder or marked for deletion: deleted by
    // the user, still kept by iOS.
    bool recently_deleted = false;
};

// The body of a note protected by a password, which the backup holds only
// encrypted.
extern const char kLockedNoteBody[];

// Notes in iOS's trash are read too, marked; a body that cannot be decoded
// reads as the note's stored snippet. Every body is taken from `budget`.
std::vector<NoteRecord> ReadNoteStore(SqliteDb& db, NoteBodyBudget& budget);
std::vector<std::string> NoteStoreQueries(SqliteDb& db);

// Deleted notes are left out, and so are the rows in `moved`: notes the
// newer store already holds. Every body is taken from `budget`.
std::vector<NoteRecord> ReadLegacyNotes(SqliteDb& db, const std::set<std::int64_t>& moved, NoteBodyBudget& budget);
std::vector<std::string> LegacyNotesQueries(SqliteDb& db);

// The first line with text, for a note stored without a title.
std::string FirstTextLine(const std::string& body);

// The kind's records, newest first.
PlistPtr NoteRecords(const std::vector<NoteRecord>& notes);

}  // namespace service

#endif

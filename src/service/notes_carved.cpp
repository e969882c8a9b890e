// Kind 3 rebuilt from deleted rows: the note rows of NoteStore.sqlite's
// ZICCLOUDSYNCINGOBJECT, with their body when the ZICNOTEDATA row survived
// beside them, and the ZNOTE rows of notes.sqlite with their ZNOTEBODY. A
// freed cell loses its key, so a row whose partner cannot be joined keeps an
// empty body rather than another note's.
#include "service/backup_paths.h"
#include "service/carved_database.h"
#include "service/carved_kinds.h"
#include "service/carved_rows.h"
#include "service/core_data_entity.h"
#include "service/html_text.h"
#include "service/note_body.h"
#include "service/notes_reader.h"
#include "service/sms_reader.h"
#include "service/time_text.h"

#include <unordered_map>

namespace service {
namespace {

const std::vector<std::string_view> kNoteColumns = {
    "Z_ENT",         "ZCREATIONDATE3", "ZCREATIONDATE2",       "ZCREATIONDATE1",
    "ZCREATIONDATE", "ZTITLE1",        "ZISPASSWORDPROTECTED", "ZNOTEDATA"};
enum NoteColumn { kEntity, kCreated3, kCreated2, kCreated1, kCreated, kTitle, kLocked, kNoteData };

// The data rows by their own key and by the note they belong to.
struct NoteDataRows {
    std::unordered_map<std::int64_t, std::string> by_key, by_note;

    const std::string* For(const CarvedRow& note) const {
        if (const std::optional<std::int64_t> key = note.Int(kNoteData)) {
            if (auto found = by_key.find(*key); found != by_key.end()) return &found->second;
        }
        if (note.rowid()) {
            if (auto found = by_note.find(*note.rowid()); found != by_note.end())
                return &found->second;
        }
        return nullptr;
    }
};

NoteDataRows CarvedNoteData(const sqlite::CarveReport& report) {
    NoteDataRows data;
    for (const CarvedRow& row : CarvedRowsOf(report, "ZICNOTEDATA", {"ZNOTE", "ZDATA"})) {
        if (!row.Known(1)) continue;
        if (row.rowid()) data.by_key[*row.rowid()] = row.Bytes(1);
        if (const std::optional<std::int64_t> note = row.Int(0)) data.by_note[*note] = row.Bytes(1);
    }
    return data;
}

// The ICNote entity's number, read from the store's live rows; a store
// without the entity table has notes wherever a row points at note data.
std::optional<std::int64_t> NoteEntity(BackupSource& backup) {
    std::unique_ptr<StoredDatabase> store =
        backup.OpenDatabase(kNoteStore.domain, kNoteStore.relative_path);
    return store ? CoreDataEntity(store->db(), "ICNote") : std::nullopt;
}

std::string DecodedBody(const std::string& data) {
    std::optional<NoteBody> body = DecodeNoteBody(data);
    if (!body) return std::string();
    // The attachments' rows are not joined: each is named by its type.
    std::vector<std::string> names;
    for (const NoteAttachmentRef& ref : body->attachments) names.push_back(ref.type);
    return TextWithAttachments(std::move(body->text), names);
}

void CarveNoteStore(BackupSource& backup, const std::atomic<bool>* stop, NoteBodyBudget& budget,
                    std::vector<NoteRecord>* notes) {
    sqlite::CarveReport report;
    if (!CarveStoredDatabase(backup, kNoteStore, stop, &report)) return;
    const std::optional<std::int64_t> entity = NoteEntity(backup);
    const NoteDataRows data = CarvedNoteData(report);
    for (const CarvedRow& row : CarvedRowsOf(report, "ZICCLOUDSYNCINGOBJECT", kNoteColumns)) {
        // A row whose entity was lost is not taken for a note.
        if (entity ? row.Int(kEntity) != entity : !row.Int(kNoteData)) continue;
        NoteRecord note;
        note.row = row.rowid().value_or(0);
        for (size_t column : {kCreated3, kCreated2, kCreated1, kCreated}) {
            if (std::optional<double> created = row.Real(column)) {
                note.unix_created = UnixFromCocoa(*created);
                break;
            }
        }
        note.title = row.Text(kTitle);
        if (row.Int(kLocked).value_or(0) != 0) {
            note.body = budget.Take(kLockedNoteBody);
        } else if (const std::string* stored = data.For(row)) {
            note.body = budget.Take(DecodedBody(*stored));
        }
        if (note.title.empty()) note.title = FirstTextLine(note.body);
        notes->push_back(std::move(note));
    }
}

void CarveLegacyNotes(BackupSource& backup, const std::atomic<bool>* stop, NoteBodyBudget& budget,
                      std::vector<NoteRecord>* notes) {
    sqlite::CarveReport report;
    if (!CarveStoredDatabase(backup, kLegacyNotes, stop, &report)) return;
    std::unordered_map<std::int64_t, std::string> bodies_by_key, bodies_by_owner;
    for (const CarvedRow& row : CarvedRowsOf(report, "ZNOTEBODY", {"ZOWNER", "ZCONTENT"})) {
        if (!row.Known(1)) continue;
        if (row.rowid()) bodies_by_key[*row.rowid()] = row.Text(1);
        if (const std::optional<std::int64_t> owner = row.Int(0))
            bodies_by_owner[*owner] = row.Text(1);
    }
    for (const CarvedRow& row :
         CarvedRowsOf(report, "ZNOTE", {"ZCREATIONDATE", "ZTITLE", "ZBODY"})) {
        NoteRecord note;
        note.row = row.rowid().value_or(0);
        if (std::optional<double> created = row.Real(0))
            note.unix_created = UnixFromCocoa(*created);
        note.title = row.Text(1);
        const std::string* html = nullptr;
        if (const std::optional<std::int64_t> body = row.Int(2)) {
            if (auto found = bodies_by_key.find(*body); found != bodies_by_key.end())
                html = &found->second;
        }
        if (!html && row.rowid()) {
            if (auto found = bodies_by_owner.find(*row.rowid()); found != bodies_by_owner.end())
                html = &found->second;
        }
        if (html) note.body = budget.Take(HtmlToText(*html));
        notes->push_back(std::move(note));
    }
}

}  // namespace

PlistPtr CarveNotesKind(BackupSource& backup, const std::atomic<bool>* stop) {
    std::vector<NoteRecord> notes;
    NoteBodyBudget budget;
    CarveNoteStore(backup, stop, budget, &notes);
    CarveLegacyNotes(backup, stop, budget, &notes);
    return NoteRecords(std::move(notes));
}

}  // namespace service

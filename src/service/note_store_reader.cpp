// NoteStore.sqlite: every synced object lives in ZICCLOUDSYNCINGOBJECT, told
// apart by its Core Data entity; a note's body is in ZICNOTEDATA. Columns of
// the same name carry numbers that changed between releases (the creation
// date is ZCREATIONDATE on iOS 9, ZCREATIONDATE1 up to iOS 14 and
// ZCREATIONDATE3 later), so they are probed, not assumed.
#include "service/core_data_entity.h"
#include "service/note_body.h"
#include "service/notes_reader.h"
#include "service/sms_reader.h"
#include "service/time_text.h"

#include <cstdlib>
#include <unordered_map>

namespace service {

const char kLockedNoteBody[] = "[Locked note]";

namespace {

constexpr char kObjects[] = "ZICCLOUDSYNCINGOBJECT";

std::string Column(SqliteDb& db, const char* table_alias, const char* table, const char* column) {
    return db.HasColumn(table, column) ? std::string(table_alias) + "." + column : std::string("NULL");
}

// Notes are the rows of the ICNote entity; a store without the entity table
// is taken to have notes wherever a row points at note data.
std::string NoteFilter(SqliteDb& db) {
    if (std::optional<std::int64_t> entity = CoreDataEntity(db, "ICNote")) {
        return "n.Z_ENT = " + std::to_string(*entity);
    }
    if (db.HasColumn(kObjects, "ZNOTEDATA")) return "n.ZNOTEDATA IS NOT NULL";
    return std::string();
}

// Whether a note is in iOS's own trash: marked for deletion but not yet
// purged, or moved into the "Recently Deleted" folder. Both stay on the
// device for about 30 days. That folder is of type 1 and its identifier
// names it ("TrashFolder-" and the account); the type alone is not trusted,
// since a live note wrongly marked deleted is worse than a deleted one
// shown as live.
std::string TrashedExpression(SqliteDb& db) {
    std::vector<std::string> tests;
    if (db.HasColumn(kObjects, "ZMARKEDFORDELETION")) tests.push_back("COALESCE(n.ZMARKEDFORDELETION, 0) <> 0");
    if (db.HasColumns(kObjects, {"ZFOLDER", "ZFOLDERTYPE", "ZIDENTIFIER"})) {
        tests.push_back(std::string("n.ZFOLDER IN (SELECT Z_PK FROM ") + kObjects +
                        " WHERE ZFOLDERTYPE = 1 AND ZIDENTIFIER LIKE 'TrashFolder-%')");
    }
    if (tests.empty()) return "0";
    std::string expression = "(" + tests[0];
    for (size_t i = 1; i < tests.size(); ++i) expression += " OR " + tests[i];
    return expression + ")";
}

std::string NoteQuery(SqliteDb& db) {
    if (!db.HasColumn(kObjects, "Z_PK") || !db.HasColumns("ZICNOTEDATA", {"Z_PK", "ZDATA"})) return std::string();
    const std::string filter = NoteFilter(db);
    if (filter.empty()) return std::string();
    const std::string join = db.HasColumn(kObjects, "ZNOTEDATA") ? "d.Z_PK = n.ZNOTEDATA" : "d.ZNOTE = n.Z_PK";
    // The creation date's column changed its number between releases; on a
    // note's row only the note's own column is set.
    const std::string created =
        db.CoalesceColumns(kObjects, {"ZCREATIONDATE3", "ZCREATIONDATE2", "ZCREATIONDATE1", "ZCREATIONDATE"}, "n.");
    return "SELECT n.Z_PK, " + created + ", " + Column(db, "n", kObjects, "ZTITLE1") + ", " +
           Column(db, "n", kObjects, "ZSNIPPET") + ", " + Column(db, "n", kObjects, "ZISPASSWORDPROTECTED") + ", " +
           Column(db, "n", kObjects, "ZLEGACYMANAGEDOBJECTIDURIREPRESENTATION") + ", d.ZDATA, " +
           TrashedExpression(db) + " FROM " + kObjects +
           " n LEFT JOIN ZICNOTEDATA d ON " + join + " WHERE " + filter + " ORDER BY n.Z_PK";
}

// Attachments and the media files behind them, to name each attachment in
// the text: its title (a table, a link), else its file's name, else its type.
std::string AttachmentQuery(SqliteDb& db) {
    std::optional<std::int64_t> attachment = CoreDataEntity(db, "ICAttachment");
    if (!attachment || !db.HasColumn(kObjects, "ZIDENTIFIER")) return std::string();
    std::string entities = std::to_string(*attachment);
    if (std::optional<std::int64_t> media = CoreDataEntity(db, "ICMedia")) entities += ", " + std::to_string(*media);
    return "SELECT Z_PK, Z_ENT, ZIDENTIFIER, " +
           db.ColumnsOrNull(kObjects, {"ZTITLE", "ZFILENAME", "ZMEDIA", "ZATTACHMENT1"}) + " FROM " + kObjects +
           " WHERE Z_ENT IN (" + entities + ")";
}

std::unordered_map<std::string, std::string> ReadAttachmentNames(SqliteDb& db) {
    std::unordered_map<std::string, std::string> names;
    const std::string sql = AttachmentQuery(db);
    if (sql.empty()) return names;
    const std::int64_t attachment_entity = *CoreDataEntity(db, "ICAttachment");
    struct Attachment {
        std::string identifier, title;
        std::int64_t media = 0;
    };
    std::unordered_map<std::int64_t, Attachment> attachments;
    std::unordered_map<std::int64_t, std::string> media_files;       // media row -> file name
    std::unordered_map<std::int64_t, std::string> files_of_attachment;  // attachment row -> file name
    SqliteStatement rows = db.Prepare(sql);
    while (rows.Step()) {
        if (rows.Int(1) == attachment_entity) {
            attachments[rows.Int(0)] = {rows.Text(2), rows.Text(3), rows.Int(5)};
        } else {
            media_files[rows.Int(0)] = rows.Text(4);
            if (!rows.IsNull(6)) files_of_attachment[rows.Int(6)] = rows.Text(4);
        }
    }
    for (const auto& [row, found] : attachments) {
        std::string name = found.title;
        if (name.empty()) {
            auto media = media_files.find(found.media);
            if (media != media_files.end()) name = media->second;
        }
        if (name.empty()) {
            auto file = files_of_attachment.find(row);
            if (file != files_of_attachment.end()) name = file->second;
        }
        if (!found.identifier.empty()) names[found.identifier] = name;
    }
    return names;
}

// "x-coredata://<store>/Note/p42" names row 42 of the old store's notes.
std::optional<std::int64_t> LegacyRow(const std::string& uri) {
    static const std::string kNotePath = "/Note/p";
    const size_t at = uri.rfind(kNotePath);
    if (at == std::string::npos || at + kNotePath.size() >= uri.size()) return std::nullopt;
    const char* digits = uri.c_str() + at + kNotePath.size();
    char* end = nullptr;
    const long long row = std::strtoll(digits, &end, 10);
    if (*end != '\0' || end == digits) return std::nullopt;
    return row;
}

}  // namespace

std::string FirstTextLine(const std::string& body) {
    size_t start = 0;
    while (start < body.size()) {
        size_t end = body.find('\n', start);
        if (end == std::string::npos) end = body.size();
        const std::string line = body.substr(start, end - start);
        if (line.find_first_not_of(" \t\r") != std::string::npos) return line;
        start = end + 1;
    }
    return std::string();
}

std::vector<NoteRecord> ReadNoteStore(SqliteDb& db, NoteBodyBudget& budget) {
    std::vector<NoteRecord> notes;
    const std::string sql = NoteQuery(db);
    if (sql.empty()) return notes;
    const auto attachment_names = ReadAttachmentNames(db);
    SqliteStatement rows = db.Prepare(sql);
    Inflater inflater;
    while (rows.Step()) {
        NoteRecord note;
        note.row = rows.Int(0);
        if (std::optional<double> created = rows.Number(1)) note.unix_created = UnixFromCocoa(*created);
        note.title = rows.Text(2);
        note.legacy_row = LegacyRow(rows.Text(5));
        note.recently_deleted = rows.Int(7) != 0;
        const std::string_view data = rows.Bytes(6);
        if (rows.Int(4) != 0) {
            // Encrypted with the note's password, which the backup does not hold.
            note.body = budget.Take(kLockedNoteBody);
        } else if (!data.empty()) {
            if (std::optional<NoteBody> body = DecodeNoteBody(data, inflater)) {
                std::vector<std::string> names;
                for (const NoteAttachmentRef& ref : body->attachments) {
                    auto found = attachment_names.find(ref.identifier);
                    names.push_back(found != attachment_names.end() && !found->second.empty() ? found->second
                                                                                              : ref.type);
                }
                note.body = budget.Take(TextWithAttachments(std::move(body->text), names));
                if (note.title.empty()) note.title = FirstTextLine(note.body);
            } else {
                // The device's own preview of the text is better than nothing.
                note.body = budget.Take(rows.Text(3));
            }
        }
        notes.push_back(std::move(note));
    }
    return notes;
}

std::vector<std::string> NoteStoreQueries(SqliteDb& db) {
    return QueriesToRun({AttachmentQuery(db), NoteQuery(db)});
}

}  // namespace service

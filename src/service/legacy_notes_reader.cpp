// notes.sqlite (iOS 8 and earlier): ZNOTE rows with their HTML bodies in
// ZNOTEBODY.
#include "service/html_text.h"
#include "service/notes_reader.h"
#include "service/time_text.h"

namespace service {
namespace {

std::string LegacyQuery(SqliteDb& db) {
    if (!db.HasColumn("ZNOTE", "Z_PK")) return std::string();
    std::string body = "NULL";
    std::string join;
    if (db.HasColumns("ZNOTEBODY", {"Z_PK", "ZCONTENT"})) {
        body = "b.ZCONTENT";
        join = db.HasColumn("ZNOTE", "ZBODY") ? " LEFT JOIN ZNOTEBODY b ON b.Z_PK = n.ZBODY"
               : db.HasColumn("ZNOTEBODY", "ZOWNER") ? " LEFT JOIN ZNOTEBODY b ON b.ZOWNER = n.Z_PK"
                                                     : "";
        if (join.empty()) body = "NULL";
    }
    const auto column = [&](const char* name) {
        return db.HasColumn("ZNOTE", name) ? std::string("n.") + name : std::string("NULL");
    };
    std::string sql = "SELECT n.Z_PK, " + column("ZCREATIONDATE") + ", " + column("ZTITLE") + ", " + body + ", " +
                      column("ZSUMMARY") + " FROM ZNOTE n" + join;
    if (db.HasColumn("ZNOTE", "ZDELETEDFLAG")) sql += " WHERE COALESCE(n.ZDELETEDFLAG, 0) = 0";
    return sql + " ORDER BY n.Z_PK";
}

}  // namespace

std::vector<NoteRecord> ReadLegacyNotes(SqliteDb& db, const std::set<std::int64_t>& moved, NoteBodyBudget& budget) {
    std::vector<NoteRecord> notes;
    const std::string sql = LegacyQuery(db);
    if (sql.empty()) return notes;
    SqliteStatement rows = db.Prepare(sql);
    while (rows.Step()) {
        NoteRecord note;
        note.row = rows.Int(0);
        if (moved.count(note.row)) continue;
        if (std::optional<double> created = rows.Number(1)) note.unix_created = UnixFromCocoa(*created);
        note.title = rows.Text(2);
        note.body = budget.Take(rows.IsNull(3) ? rows.Text(4) : HtmlToText(rows.Text(3)));
        notes.push_back(std::move(note));
    }
    return notes;
}

std::vector<std::string> LegacyNotesQueries(SqliteDb& db) {
    return QueriesToRun({LegacyQuery(db)});
}

}  // namespace service

#include "service/voice_memo_reader.h"

#include "service/time_text.h"

namespace service {
namespace {

std::string MemoQuery(SqliteDb& db) {
    for (const char* table : {"ZCLOUDRECORDING", "ZRECORDING"}) {
        if (!db.HasColumns(table, {"ZDATE", "ZPATH"})) continue;
        // Newer systems encrypt the label and keep a readable copy for sorting.
        return std::string("SELECT ZDATE, ") + db.ColumnsOrNull(table, {"ZDURATION"}) + ", " +
               db.CoalesceColumns(table, {"ZCUSTOMLABEL", "ZCUSTOMLABELFORSORTING"}) + ", ZPATH FROM " + table +
               " ORDER BY Z_PK";
    }
    return std::string();
}

}  // namespace

std::vector<VoiceMemoRecord> ReadVoiceMemos(SqliteDb& db) {
    std::vector<VoiceMemoRecord> memos;
    const std::string sql = MemoQuery(db);
    if (sql.empty()) return memos;
    SqliteStatement rows = db.Prepare(sql);
    while (rows.Step()) {
        VoiceMemoRecord memo;
        if (std::optional<double> date = rows.Number(0)) memo.unix_date = UnixFromCocoa(*date);
        memo.duration = rows.Number(1).value_or(0);
        memo.title = rows.Text(2);
        memo.audio = rows.Text(3);
        memos.push_back(std::move(memo));
    }
    return memos;
}

std::vector<std::string> VoiceMemoQueries(SqliteDb& db) { return QueriesToRun({MemoQuery(db)}); }

}  // namespace service

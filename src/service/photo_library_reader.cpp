#include "service/photo_library_reader.h"

#include "service/time_text.h"

namespace service {
namespace {

std::string AssetQuery(SqliteDb& db) {
    for (const char* table : {"ZASSET", "ZGENERICASSET"}) {
        if (db.HasColumns(table, {"ZDIRECTORY", "ZFILENAME", "ZDATECREATED"})) {
            return std::string("SELECT ZDIRECTORY, ZFILENAME, ZDATECREATED FROM ") + table;
        }
    }
    return std::string();
}

}  // namespace

std::unordered_map<std::string, double> ReadCaptureTimes(SqliteDb& db) {
    std::unordered_map<std::string, double> times;
    const std::string sql = AssetQuery(db);
    if (sql.empty()) return times;
    SqliteStatement rows = db.Prepare(sql);
    while (rows.Step()) {
        std::optional<double> created = rows.Number(2);
        const std::string folder = rows.Text(0), name = rows.Text(1);
        if (!created || folder.empty() || name.empty()) continue;
        const std::string path = folder + "/" + name;
        const double unix_time = UnixFromCocoa(*created);
        times.emplace("Media/" + path, unix_time);
        times.emplace("Media/PhotoData/" + path, unix_time);
    }
    return times;
}

std::vector<std::string> PhotoLibraryQueries(SqliteDb& db) {
    return QueriesToRun({AssetQuery(db)});
}

}  // namespace service

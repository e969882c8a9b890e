#include "service/photo_library_reader.h"

#include "service/time_text.h"

namespace service {
namespace {

std::string AssetQuery(SqliteDb& db) {
    for (const char* table : {"ZASSET", "ZGENERICASSET"}) {
        if (db.HasColumns(table, {"ZDIRECTORY", "ZFILENAME", "ZDATECREATED"})) {
            // The trash came with iOS 9; older libraries have no column for it.
            const std::string trashed = db.HasColumn(table, "ZTRASHEDSTATE") ? "ZTRASHEDSTATE" : "0";
            return "SELECT ZDIRECTORY, ZFILENAME, ZDATECREATED, " + trashed + " FROM " + table;
        }
    }
    return std::string();
}

}  // namespace

std::unordered_map<std::string, LibraryAsset> ReadLibraryAssets(SqliteDb& db) {
    std::unordered_map<std::string, LibraryAsset> assets;
    const std::string sql = AssetQuery(db);
    if (sql.empty()) return assets;
    SqliteStatement rows = db.Prepare(sql);
    while (rows.Step()) {
        const std::string folder = rows.Text(0), name = rows.Text(1);
        if (folder.empty() || name.empty()) continue;
        LibraryAsset asset;
        if (std::optional<double> created = rows.Number(2)) asset.taken = UnixFromCocoa(*created);
        asset.trashed = rows.Int(3) == 1;
        if (!asset.taken && !asset.trashed) continue;
        const std::string path = folder + "/" + name;
        assets.emplace("Media/" + path, asset);
        assets.emplace("Media/PhotoData/" + path, asset);
    }
    return assets;
}

std::vector<std::string> PhotoLibraryQueries(SqliteDb& db) {
    return QueriesToRun({AssetQuery(db)});
}

}  // namespace service

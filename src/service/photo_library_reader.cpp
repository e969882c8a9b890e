/*
 * Reads the photo library's asset table into a map from each asset's folder/name path to when it
 * was taken and whether it is trashed. Assets that carry neither are left out. Find maps a
 * manifest path onto that key by removing one of two roots. TrashedPaths goes the other way and
 * gives each trashed asset under both roots.
 */
#include "service/photo_library_reader.h"

#include "service/time_text.h"

namespace service {
namespace {

constexpr std::string_view kCameraRollRoot = "Media/";
constexpr std::string_view kOtherOriginalsRoot = "Media/PhotoData/";

std::string AssetQuery(SqliteDb& db) {
    // The first table holding all three columns is used, ZASSET before ZGENERICASSET.
    for (const char* table : {"ZASSET", "ZGENERICASSET"}) {
        if (db.HasColumns(table, {"ZDIRECTORY", "ZFILENAME", "ZDATECREATED"})) {
            // The trash came with iOS 9; older libraries have no column for it.
            const std::string trashed = db.HasColumn(table, "ZTRASHEDSTATE") ? "ZTRASHEDSTATE" : "0";
            return "SELECT ZDIRECTORY, ZFILENAME, ZDATECREATED, " + trashed + " FROM " + table;
        }
    }
    // An empty query leaves the constructor reading nothing.
    return std::string();
}

}  // namespace

LibraryAssets::LibraryAssets(SqliteDb& db) {
    const std::string sql = AssetQuery(db);
    if (sql.empty()) return;
    SqliteStatement rows = db.Prepare(sql);
    while (rows.Step()) {
        const std::string_view folder = rows.Bytes(0), name = rows.Bytes(1);
        if (folder.empty() || name.empty()) continue;
        LibraryAsset asset;
        if (std::optional<double> created = rows.Number(2)) asset.taken = UnixFromCocoa(*created);
        asset.trashed = rows.Int(3) == 1;
        // An asset with neither a date nor a trash mark adds nothing to what the manifest gives.
        if (!asset.taken && !asset.trashed) continue;
        std::string& path = paths_.emplace_back();
        path.reserve(folder.size() + 1 + name.size());
        path.append(folder).append(1, '/').append(name);
        // The first asset of a path holds it.
        if (!by_path_.emplace(path, asset).second) {
            paths_.pop_back();
        } else if (asset.trashed) {
            trashed_.push_back(path);
        }
    }
}

const LibraryAsset* LibraryAssets::Find(std::string_view relative_path) const {
    // Media/PhotoData/ is tried first because it also starts with Media/; the other order would
    // look up Media/PhotoData/x as PhotoData/x.
    for (const std::string_view root : {kOtherOriginalsRoot, kCameraRollRoot}) {
        // The path must be longer than the root, so the remaining key is never empty.
        if (relative_path.size() <= root.size() || relative_path.compare(0, root.size(), root) != 0) continue;
        const auto found = by_path_.find(relative_path.substr(root.size()));
        if (found != by_path_.end()) return &found->second;
    }
    return nullptr;
}

std::vector<std::string> LibraryAssets::TrashedPaths() const {
    std::vector<std::string> paths;
    for (const std::string_view path : trashed_) {
        for (const std::string_view root : {kCameraRollRoot, kOtherOriginalsRoot}) {
            // For example, a trashed DCIM/100APPLE/IMG_1.HEIC gives Media/DCIM/100APPLE/IMG_1.HEIC
            // and Media/PhotoData/DCIM/100APPLE/IMG_1.HEIC; callers keep whichever lies under
            // their folders.
            paths.push_back(std::string(root).append(path));
        }
    }
    return paths;
}

std::vector<std::string> PhotoLibraryQueries(SqliteDb& db) {
    return QueriesToRun({AssetQuery(db)});
}

}  // namespace service

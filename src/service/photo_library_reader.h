// Reads what the photo library knows of each file from Photos.sqlite, whose
// asset table is ZGENERICASSET up to iOS 13 and ZASSET from iOS 14: when it
// was taken and whether it is in the library's trash.
#ifndef QUILLORY_SERVICE_PHOTO_LIBRARY_READER_H
#define QUILLORY_SERVICE_PHOTO_LIBRARY_READER_H

#include "service/sqlite_db.h"

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace service {

struct LibraryAsset {
    std::optional<double> taken;  // Unix seconds
    // In "Recently Deleted": deleted by the user, kept by iOS for a while.
    bool trashed = false;
};

// The library's assets by the relative path of their file in
// CameraRollDomain. An asset's folder is relative to Media/ for the camera
// roll ("DCIM/100APPLE") and to Media/PhotoData/ for the other originals
// ("CPLAssets/group12"); both places are listed, as only one holds a file.
std::unordered_map<std::string, LibraryAsset> ReadLibraryAssets(SqliteDb& db);
std::vector<std::string> PhotoLibraryQueries(SqliteDb& db);

}  // namespace service

#endif

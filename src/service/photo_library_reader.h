// Reads what the photo library knows of each file from Photos.sqlite, whose
// asset table is ZGENERICASSET up to iOS 13 and ZASSET from iOS 14: when it
// was taken and whether it is in the library's trash.
#ifndef QUILLORY_SERVICE_PHOTO_LIBRARY_READER_H
#define QUILLORY_SERVICE_PHOTO_LIBRARY_READER_H

#include "service/sqlite_db.h"

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace service {

struct LibraryAsset {
    std::optional<double> taken;  // Unix seconds
    // In "Recently Deleted": deleted by the user, kept by iOS for a while.
    bool trashed = false;
};

// What the library knows of the files of CameraRollDomain. An asset's
// folder is relative to Media/ for the camera roll ("DCIM/100APPLE") and to
// Media/PhotoData/ for the other originals ("CPLAssets/group12"); both
// places are looked in, as only one holds a file.
class LibraryAssets {
public:
    LibraryAssets() = default;
    explicit LibraryAssets(SqliteDb& db);
    // The paths are viewed where they are kept, which a copy would move.
    LibraryAssets(LibraryAssets&&) = default;
    LibraryAssets& operator=(LibraryAssets&&) = default;
    LibraryAssets(const LibraryAssets&) = delete;
    LibraryAssets& operator=(const LibraryAssets&) = delete;

    // The asset of the file at `relative_path` of CameraRollDomain; null
    // when the library has none with a date or in the trash.
    const LibraryAsset* Find(std::string_view relative_path) const;
    // Both places the file of each trashed asset may be at.
    std::vector<std::string> TrashedPaths() const;

private:
    std::deque<std::string> paths_;  // folder/name, as the library gives them
    std::unordered_map<std::string_view, LibraryAsset> by_path_;
    std::vector<std::string_view> trashed_;
};

std::vector<std::string> PhotoLibraryQueries(SqliteDb& db);

}  // namespace service

#endif

// Reads when each photo was taken from Photos.sqlite, whose asset table is
// ZGENERICASSET up to iOS 13 and ZASSET from iOS 14.
#ifndef QUILLORY_SERVICE_PHOTO_LIBRARY_READER_H
#define QUILLORY_SERVICE_PHOTO_LIBRARY_READER_H

#include "service/sqlite_db.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace service {

// Capture times (Unix seconds) by the relative path of the file in
// CameraRollDomain. An asset's folder is relative to Media/ for the camera
// roll ("DCIM/100APPLE") and to Media/PhotoData/ for the other originals
// ("CPLAssets/group12"); both places are listed, as only one holds a file.
std::unordered_map<std::string, double> ReadCaptureTimes(SqliteDb& db);
std::vector<std::string> PhotoLibraryQueries(SqliteDb& db);

}  // namespace service

#endif

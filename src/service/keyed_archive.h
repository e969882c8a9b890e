// Reading NSKeyedArchiver property lists, the form of the "file" column of
// Manifest.db: the root object is found through $top and every reference is
// a UID index into $objects.
#ifndef QUILLORY_SERVICE_KEYED_ARCHIVE_H
#define QUILLORY_SERVICE_KEYED_ARCHIVE_H

#include <cstdint>
#include <optional>
#include <string_view>

namespace service {

// The "Size" of the archived MBFile, when the blob holds one.
std::optional<std::int64_t> ArchivedFileSize(std::string_view blob);

// What a listing of files needs from an archived MBFile.
struct ArchivedFileFacts {
    std::optional<std::int64_t> size;
    // Birth, else LastModified (Unix seconds); empty when neither is set.
    std::optional<std::int64_t> unix_time;
};
ArchivedFileFacts ReadArchivedFileFacts(std::string_view blob);

}  // namespace service

#endif

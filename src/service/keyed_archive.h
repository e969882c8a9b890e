// Reading NSKeyedArchiver property lists, the form of the "file" column of
// Manifest.db: the root object is found through $top and every reference is
// a UID index into $objects.
#ifndef QUILLORY_SERVICE_KEYED_ARCHIVE_H
#define QUILLORY_SERVICE_KEYED_ARCHIVE_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace service {

// What the service reads of an archived MBFile.
struct ArchivedFile {
    std::optional<std::int64_t> size;  // Size
    // EncryptionKey (encrypted backups): a 4-byte little-endian protection
    // class and the wrapped key; empty when the blob has none.
    std::string encryption_key;
};

// Null when the blob is not an archive with a root object.
std::optional<ArchivedFile> ReadArchivedFile(std::string_view blob);

// What a listing of files needs from an archived MBFile.
struct ArchivedFileFacts {
    std::optional<std::int64_t> size;
    // Birth, else LastModified (Unix seconds); empty when neither is set.
    std::optional<std::int64_t> unix_time;
    std::string encryption_key;  // as in ArchivedFile
};
ArchivedFileFacts ReadArchivedFileFacts(std::string_view blob);

}  // namespace service

#endif

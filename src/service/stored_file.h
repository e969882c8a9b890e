// Careful access to files inside a backup folder: only regular files are
// read (a FIFO or a device in their place would block or never end, a link
// could lead out of the backup).
#ifndef QUILLORY_SERVICE_STORED_FILE_H
#define QUILLORY_SERVICE_STORED_FILE_H

#include "tool/nk_tool.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace service {

// Whether the path names a regular file itself; a link to one is not.
bool IsRegularFile(const std::string& path);
// Whether the path leads to a folder, through links too.
bool IsDirectory(const std::string& path);
// -1 when the path is not a regular file (a link to one neither).
std::int64_t RegularFileSize(const std::string& path);

// The names of the regular files in a folder, links and anything else left
// out, sorted; nullopt when the folder cannot be listed. One listing costs
// a small part of looking each file up.
std::optional<std::vector<std::string>> RegularFileNamesIn(const std::string& folder);

// Opens a regular file for reading, never through a link and never waiting
// on a FIFO; null for anything else. `size`, when given, receives the
// length of the file that was opened.
UniqueFile OpenRegularFile(const std::string& path, std::int64_t* size = nullptr);

// Reads at most `limit` bytes of a regular file; false when it is not one,
// cannot be read or is larger than the limit.
bool ReadSmallFile(const std::string& path, std::uint64_t limit, std::string* contents);

}  // namespace service

#endif

// Careful access to files inside a backup folder: only regular files are
// read (a FIFO or a device in their place would block or never end, a link
// could lead out of the backup).
#ifndef QUILLORY_SERVICE_STORED_FILE_H
#define QUILLORY_SERVICE_STORED_FILE_H

#include "tool/nk_tool.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace service {

// Whether the path names a regular file itself; a link to one is not.
bool IsRegularFile(const std::string& path);
// Whether the path leads to a folder, through links too.
bool IsDirectory(const std::string& path);
// -1 when the path is not a regular file (a link to one neither).
std::int64_t RegularFileSize(const std::string& path);

// Calls `visit` with the name of each regular file in a folder, in no
// order, links and anything else left out; false when the folder cannot be
// listed. One listing costs a small part of looking each file up.
bool ForEachRegularFileIn(const std::string& folder, const std::function<void(std::string_view name)>& visit);

// Opens a regular file for reading, never through a link and never waiting
// on a FIFO; null for anything else. `size`, when given, receives the
// length of the file that was opened.
UniqueFile OpenRegularFile(const std::string& path, std::int64_t* size = nullptr);

// Reads at most `limit` bytes of a regular file; false when it is not one,
// cannot be read or is larger than the limit.
bool ReadSmallFile(const std::string& path, std::uint64_t limit, std::string* contents);

}  // namespace service

#endif

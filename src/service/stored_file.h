// Careful access to files inside a backup folder: only regular files are
// read (a FIFO or a device in their place would block or never end), and
// copies are bounded by the size seen before copying.
#ifndef QUILLORY_SERVICE_STORED_FILE_H
#define QUILLORY_SERVICE_STORED_FILE_H

#include "tool/nk_tool.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace service {

bool IsRegularFile(const std::string& path);
bool IsDirectory(const std::string& path);
// -1 when the path is not a regular file.
std::int64_t RegularFileSize(const std::string& path);

// Reads at most `limit` bytes of a regular file; false when it is not one,
// cannot be read or is larger than the limit.
bool ReadSmallFile(const std::string& path, std::uint64_t limit, std::string* contents);

// Copies a regular file into `out`, at most the size it had when the copy
// began.
bool CopyRegularFile(const std::string& from, std::FILE* out);

}  // namespace service

#endif

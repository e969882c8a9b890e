// Files without a name, for plaintext that must never be found on disk: a
// decrypted stored file, a database rebuilt with its log. Whatever ends the
// process, nothing of them is left behind.
#ifndef QUILLORY_SERVICE_UNNAMED_FILE_H
#define QUILLORY_SERVICE_UNNAMED_FILE_H

#include "tool/nk_tool.h"

#include <cstdint>
#include <string>

namespace service {

// A new empty file open for reading and writing: in memory up to a size
// that is cheap to hold there, else on disk in `folder` (the system's
// temporary folder when empty). Null when none can be made.
UniqueFile CreateUnnamedFile(const std::string& folder, std::int64_t expected_size);

}  // namespace service

#endif

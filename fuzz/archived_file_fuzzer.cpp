// The "file" column of Manifest.db: an NSKeyedArchiver binary property list
// per stored file, read by the quick reader first and libplist after it.
#include "service/keyed_archive.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view blob(reinterpret_cast<const char*>(data), size);
    service::ReadArchivedFile(blob);
    service::ReadArchivedFileFacts(blob);
    return 0;
}

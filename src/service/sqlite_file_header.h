// The 100-byte header at the start of an SQLite database file: the page size,
// the bytes reserved at the end of each page, the text encoding, the freelist
// and whether auto-vacuum keeps pointer-map pages.
#ifndef QUILLORY_SERVICE_SQLITE_FILE_HEADER_H
#define QUILLORY_SERVICE_SQLITE_FILE_HEADER_H

#include "service/sqlite_bytes.h"

#include <cstdint>

namespace service::sqlite {

enum class TextEncoding { kUtf8 = 1, kUtf16le = 2, kUtf16be = 3 };

struct FileHeader {
    std::uint32_t page_size = 0;
    std::uint32_t usable_size = 0;  // the page size less the reserved bytes
    TextEncoding encoding = TextEncoding::kUtf8;
    std::uint32_t first_freelist_trunk = 0;
    std::uint32_t freelist_pages = 0;
    bool auto_vacuum = false;
    bool incremental_vacuum = false;
};

constexpr std::size_t kFileHeaderSize = 100;

// False when the bytes are no SQLite database header or one whose page size
// or reserved space no SQLite could have written.
bool ReadFileHeader(Bytes bytes, FileHeader* header);

}  // namespace service::sqlite

#endif

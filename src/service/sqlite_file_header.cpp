#include "service/sqlite_file_header.h"

#include <cstring>

namespace service::sqlite {

bool ReadFileHeader(Bytes bytes, FileHeader* header) {
    static const char kMagic[] = "SQLite format 3";
    if (bytes.size() < kFileHeaderSize || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) return false;
    std::uint32_t page_size = Big16(bytes, 16);
    if (page_size == 1) page_size = 65536;
    if (page_size < 512 || page_size > 65536 || (page_size & (page_size - 1)) != 0) return false;
    const std::uint32_t reserved = Byte(bytes, 20);
    // Below 480 usable bytes the payload fractions of the format do not work.
    if (page_size - reserved < 480) return false;
    const std::uint32_t encoding = Big32(bytes, 56);
    if (encoding > 3) return false;
    header->page_size = page_size;
    header->usable_size = page_size - reserved;
    // 0 is what a database without any schema yet says; it means UTF-8.
    header->encoding = encoding == 0 ? TextEncoding::kUtf8 : static_cast<TextEncoding>(encoding);
    header->first_freelist_trunk = Big32(bytes, 32);
    header->freelist_pages = Big32(bytes, 36);
    header->auto_vacuum = Big32(bytes, 52) != 0;
    header->incremental_vacuum = Big32(bytes, 64) != 0;
    return true;
}

}  // namespace service::sqlite

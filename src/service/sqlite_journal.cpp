/*
 * Walks a rollback journal one segment at a time: a header, then, from the next sector on, records
 * of a 4-byte page number, the page image and 4 more bytes. Records go to the callback until the
 * header's count runs out, a read fails or a page number leaves 1 to max_page_number. The next
 * segment starts at the sector boundary after the last record.
 */
#include "service/sqlite_journal.h"

#include "service/sqlite_bytes.h"

#include <cstring>

namespace service::sqlite {

namespace {

const unsigned char kMagic[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
constexpr std::uint32_t kDefaultSector = 512;

// Only a power of two from 32 to 65536 replaces the 512 default.
bool ValidSector(std::uint32_t sector) {
    return sector >= 32 && sector <= 65536 && (sector & (sector - 1)) == 0;
}

}  // namespace

void ForEachJournalPage(const ByteSource& journal, std::uint32_t page_size, std::uint32_t max_page_number,
                        const std::function<void(std::uint32_t page_number, const std::string& page)>& visit) {
    const std::uint64_t record_size = 8 + static_cast<std::uint64_t>(page_size);
    std::string header, record;
    std::uint64_t at = 0;
    while (at < journal.size()) {
        // Without a header at offset 0 these defaults stand: records from byte 512 on, limited
        // only by their page numbers. A missing header at any later segment ends the walk.
        std::uint32_t sector = kDefaultSector;
        std::uint64_t records = ~std::uint64_t{0};  // as many as fit and make sense
        if (journal.ReadAt(at, 28, &header) && std::memcmp(header.data(), kMagic, sizeof kMagic) == 0) {
            if (Big32(header, 24) != page_size) return;
            if (ValidSector(Big32(header, 20))) sector = Big32(header, 20);
            const std::uint32_t count = Big32(header, 8);
            // 0 and all ones both mean the writer did not record the count.
            if (count != 0 && count != 0xffffffff) records = count;
        } else if (at != 0) {
            return;
        }
        std::uint64_t next = at + sector;
        for (std::uint64_t i = 0; i < records && journal.ReadAt(next, record_size, &record); ++i) {
            const std::uint32_t page_number = Big32(record, 0);
            if (page_number == 0 || page_number > max_page_number) break;
            visit(page_number, record.substr(4, page_size));
            next += record_size;
        }
        // A further segment starts on the next sector boundary.
        const std::uint64_t aligned = (next + sector - 1) / sector * sector;
        if (aligned <= at) return;
        at = aligned;
    }
}

}  // namespace service::sqlite

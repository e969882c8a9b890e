// The pages of a database as they stand now: each page's image from the main
// file, unless the write-ahead log holds a committed newer one.
#ifndef QUILLORY_SERVICE_SQLITE_PAGE_STORE_H
#define QUILLORY_SERVICE_SQLITE_PAGE_STORE_H

#include "service/byte_source.h"
#include "service/sqlite_file_header.h"
#include "service/sqlite_wal.h"

#include <cstdint>
#include <string>

namespace service::sqlite {

class PageStore {
public:
    // `wal` may be null; both must outlive the store.
    PageStore(const ByteSource& database, const FileHeader& header, const WalIndex* wal);

    const FileHeader& header() const { return header_; }
    // Pages numbered 1 to page_count() exist in the current database.
    std::uint32_t page_count() const { return page_count_; }
    // The pages the main file holds, which may differ after a commit in the WAL.
    std::uint32_t file_page_count() const { return file_page_count_; }

    // The current image of a page; false for a page number outside the
    // database or one whose bytes are missing.
    bool Read(std::uint32_t page_number, std::string* page) const;
    // Whether the WAL holds the current image of the page.
    bool NewestInWal(std::uint32_t page_number) const;

private:
    const ByteSource& database_;
    FileHeader header_;
    const WalIndex* wal_;
    std::uint32_t page_count_ = 0;
    std::uint32_t file_page_count_ = 0;
};

// Where a page's b-tree header begins: page 1 starts with the file header.
inline std::size_t BtreeHeaderOffset(std::uint32_t page_number) { return page_number == 1 ? kFileHeaderSize : 0; }

}  // namespace service::sqlite

#endif

// B-tree pages of the SQLite format: their headers, the table-leaf cells with
// their overflow chains, and the walk from a table's root to its leaves. Every
// page number, offset and length is checked before it is followed.
#ifndef QUILLORY_SERVICE_SQLITE_BTREE_H
#define QUILLORY_SERVICE_SQLITE_BTREE_H

#include "service/sqlite_bytes.h"
#include "service/sqlite_page_store.h"

#include <cstdint>
#include <functional>
#include <string>

namespace service::sqlite {

enum PageType : std::uint8_t {
    kIndexInterior = 2,
    kTableInterior = 5,
    kIndexLeaf = 10,
    kTableLeaf = 13,
};

struct PageHeader {
    std::uint8_t type = 0;
    std::uint32_t first_freeblock = 0;
    std::uint32_t cell_count = 0;
    std::uint32_t content_start = 0;
    std::uint32_t right_child = 0;     // interior pages only
    std::size_t cell_pointers = 0;     // where the cell pointer array begins
    std::size_t cell_pointers_end = 0;
};

// False when the page's header is no b-tree header or its cell pointer array
// and content area do not fit the usable part of the page.
bool ReadPageHeader(Bytes page, std::size_t header_offset, std::uint32_t usable_size, PageHeader* header);

// How much of a table-leaf payload of `payload` bytes stays on its page.
std::uint64_t LocalPayloadSize(std::uint64_t payload, std::uint32_t usable_size);

// A page by its number; false when there is none to read.
using PageFetcher = std::function<bool(std::uint32_t page_number, std::string* page)>;

struct TableCell {
    std::int64_t rowid = 0;
    std::string payload;    // the whole record, overflow included
    std::size_t end = 0;    // where the cell's bytes on its page end
};

// The table-leaf cell at `at`, whose bytes on the page must end by `limit`.
// Overflow pages come from `fetch`; a chain that loops, leaves the database or
// ends early makes the cell unreadable.
bool ReadTableLeafCell(Bytes page, std::size_t at, std::size_t limit, std::uint32_t usable_size,
                       const PageFetcher& fetch, TableCell* cell);

// A fingerprint of the table-leaf cell at `at` as it lies on its page (its
// head and local payload); 0 when no cell fits there.
std::uint64_t CellKey(Bytes page, std::size_t at, std::uint32_t usable_size);

// Appends the overflow chain that starts at `first_page` to `payload` until
// it holds `payload_size` bytes; false when the chain ends early, comes back
// to a page it passed (so never gathers more than the database holds) or
// leaves the database.
bool AppendOverflow(std::uint32_t first_page, std::uint64_t payload_size, std::uint32_t usable_size,
                    const PageFetcher& fetch, std::string* payload);

// The numbers of the leaf pages of the table b-tree rooted at `root`, in key
// order; the leaves themselves are not read. Pages seen twice (a loop) and
// paths deeper than any real tree are not followed.
void ForEachTableLeaf(const PageStore& store, std::uint32_t root,
                      const std::function<void(std::uint32_t page_number)>& visit);

}  // namespace service::sqlite

#endif

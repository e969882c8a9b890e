/*
 * Reads SQLite b-tree pages, checking each header, cell, overflow chain and child pointer against
 * page bounds before using it. ForEachTableLeaf runs a LeafWalk in two passes. The first descends
 * leftmost children to learn the depth of the leaves. The second walks the tree depth first and
 * hands every page number found at that depth to the caller, unread. ReadTableLeafCell sizes a
 * cell's on-page part with LocalPayloadSize and gathers the rest through AppendOverflow, while
 * CellKey hashes the same on-page bytes to fingerprint a cell.
 */
#include "service/sqlite_btree.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

namespace service::sqlite {

namespace {

// Deeper than any b-tree of 2^31 pages can be, even with one cell per page
// at its fullest; a path this long is a loop in disguise.
constexpr int kMaxDepth = 40;

// The children of an interior table page, the rightmost last.
std::vector<std::uint32_t> Children(const std::string& page, const PageHeader& header, std::uint32_t usable_size) {
    // Child pointers that would not fit within the usable size are skipped; the header's right
    // child is always appended last, so the list is never empty.
    std::vector<std::uint32_t> children;
    children.reserve(header.cell_count + 1);
    for (std::uint32_t i = 0; i < header.cell_count; ++i) {
        const std::uint32_t cell = Big16(page, header.cell_pointers + 2 * i);
        if (cell + 4 <= usable_size) children.push_back(Big32(page, cell));
    }
    children.push_back(header.right_child);
    return children;
}

// Every leaf of a b-tree lies at the same depth, so the interior pages say
// which pages are leaves without the leaves being read.
class LeafWalk {
public:
    // seen_ holds one flag per page number, with index 0 unused, so no page is entered twice.
    LeafWalk(const PageStore& store, const std::function<void(std::uint32_t)>& visit)
        : store_(store), visit_(visit), seen_(static_cast<std::size_t>(store.page_count()) + 1, false) {}

    void Run(std::uint32_t root) {
        int depth = 0;
        std::string page;
        PageHeader header;
        // Follows the first child from the root until a table leaf, counting interior levels: a
        // root that is itself a leaf gives depth 0, and a root whose first child is a leaf gives
        // depth 1. An unreadable page, or a page of another type, ends the walk with nothing
        // visited.
        for (std::uint32_t at = root; depth <= kMaxDepth; ++depth) {
            if (!Read(at, &page, &header)) return;
            if (header.type == kTableLeaf) break;
            if (header.type != kTableInterior) return;
            at = Children(page, header, store_.header().usable_size).front();
        }
        leaf_depth_ = depth;
        Visit(root, 0);
    }

private:
    // Page numbers start at 1; 0 and numbers past the store's count are rejected before any read.
    bool Read(std::uint32_t number, std::string* page, PageHeader* header) const {
        return number != 0 && number <= store_.page_count() && store_.Read(number, page) &&
               ReadPageHeader(*page, BtreeHeaderOffset(number), store_.header().usable_size, header);
    }

    void Visit(std::uint32_t number, int depth) {
        // A page is marked before its children are followed, so a pointer back to an ancestor, or
        // to a child already walked, stops there.
        if (number == 0 || number > store_.page_count() || seen_[number]) return;
        seen_[number] = true;
        // Pages at the leaf depth go to the callback without being read or checked.
        if (depth == leaf_depth_) {
            visit_(number);
            return;
        }
        std::string page;
        PageHeader header;
        if (!Read(number, &page, &header) || header.type != kTableInterior) return;
        for (std::uint32_t child : Children(page, header, store_.header().usable_size)) Visit(child, depth + 1);
    }

    const PageStore& store_;
    const std::function<void(std::uint32_t)>& visit_;
    std::vector<bool> seen_;
    int leaf_depth_ = 0;
};

}  // namespace

bool ReadPageHeader(Bytes page, std::size_t header_offset, std::uint32_t usable_size, PageHeader* header) {
    // The whole usable part of the page must be present, and 12 header bytes must fit, before any
    // field is read.
    if (page.size() < usable_size || header_offset + 12 > usable_size) return false;
    header->type = static_cast<std::uint8_t>(Byte(page, header_offset));
    const bool leaf = header->type == kTableLeaf || header->type == kIndexLeaf;
    if (!leaf && header->type != kTableInterior && header->type != kIndexInterior) return false;
    header->first_freeblock = Big16(page, header_offset + 1);
    header->cell_count = Big16(page, header_offset + 3);
    header->content_start = Big16(page, header_offset + 5);
    // A stored content start of 0 stands for 65536, on pages of that size.
    if (header->content_start == 0) header->content_start = 65536;
    header->right_child = leaf ? 0 : Big32(page, header_offset + 8);
    // Leaf headers are 8 bytes and interior headers 12, the last four of which hold the right
    // child; the cell pointer array follows the header.
    header->cell_pointers = header_offset + (leaf ? 8 : 12);
    header->cell_pointers_end = header->cell_pointers + 2 * static_cast<std::size_t>(header->cell_count);
    return header->cell_pointers_end <= header->content_start && header->content_start <= usable_size;
}

// Payloads up to usable_size - 35 stay whole on the page. Larger ones keep `least` plus what is
// left of the rest after filling whole overflow pages, or just `least` when that is too big. With
// a usable size of 4096, least is 489, and a 5000-byte payload keeps 489 + 4511 % 4092 = 908
// bytes, leaving 4092 for exactly one overflow page.
std::uint64_t LocalPayloadSize(std::uint64_t payload, std::uint32_t usable_size) {
    const std::uint64_t most = usable_size - 35;
    if (payload <= most) return payload;
    const std::uint64_t least = (static_cast<std::uint64_t>(usable_size) - 12) * 32 / 255 - 23;
    const std::uint64_t local = least + (payload - least) % (usable_size - 4);
    return local <= most ? local : least;
}

bool ReadTableLeafCell(Bytes page, std::size_t at, std::size_t limit, std::uint32_t usable_size,
                       const PageFetcher& fetch, TableCell* cell) {
    limit = std::min<std::size_t>(limit, std::min<std::size_t>(page.size(), usable_size));
    const Bytes bytes = page.substr(0, limit);
    const Varint payload = ReadVarint(bytes, at);
    // A payload of zero bytes, or one above 2^31 - 1, is taken as no cell.
    if (payload.length == 0 || payload.value == 0 || payload.value > 0x7fffffff) return false;
    const Varint rowid = ReadVarint(bytes, at + payload.length);
    if (rowid.length == 0) return false;
    const std::size_t start = at + payload.length + rowid.length;
    const std::uint64_t local = LocalPayloadSize(payload.value, usable_size);
    const bool overflows = local < payload.value;
    // The local bytes, plus the 4-byte first overflow page number when there is overflow, must end
    // by `limit`; `end` records where the cell's bytes stop.
    if (start + local + (overflows ? 4 : 0) > limit) return false;
    cell->rowid = static_cast<std::int64_t>(rowid.value);
    cell->payload.assign(bytes.substr(start, local));
    cell->end = start + local + (overflows ? 4 : 0);
    if (!overflows) return true;
    return AppendOverflow(Big32(bytes, start + local), payload.value, usable_size, fetch, &cell->payload);
}

std::uint64_t CellKey(Bytes page, std::size_t at, std::uint32_t usable_size) {
    const Bytes bytes = page.substr(0, std::min<std::size_t>(page.size(), usable_size));
    const Varint payload = ReadVarint(bytes, at);
    if (payload.length == 0) return 0;
    const Varint rowid = ReadVarint(bytes, at + payload.length);
    if (rowid.length == 0) return 0;
    const std::uint64_t local = LocalPayloadSize(payload.value, usable_size);
    const std::uint64_t size = payload.length + rowid.length + local + (local < payload.value ? 4 : 0);
    if (size > bytes.size() - at) return 0;
    // Setting the low bit keeps every real key nonzero, so 0 can only mean that no cell fits.
    return HashBytes(bytes.substr(at, size), 0) | 1;
}

bool AppendOverflow(std::uint32_t first_page, std::uint64_t payload_size, std::uint32_t usable_size,
                    const PageFetcher& fetch, std::string* payload) {
    // Each overflow page holds its next page's number and usable_size - 4
    // bytes. A damaged chain may loop, and a damaged cell may claim any
    // length: a page met twice ends the read, so what it gathers is never
    // more than the database's own pages hold.
    std::uint32_t next = first_page;
    std::string overflow;
    std::unordered_set<std::uint32_t> visited;
    while (payload->size() < payload_size) {
        // Numbers below 2 end the read, since 0 marks the chain's end and page 1 is never an
        // overflow page. A fetch that fails or returns a short page ends it too.
        if (next < 2 || !visited.insert(next).second || !fetch(next, &overflow) || overflow.size() < usable_size) {
            return false;
        }
        // Bytes after the 4-byte next-page number are copied, no more than the payload still
        // lacks, so the tail of the last page is ignored.
        const std::size_t take = std::min<std::uint64_t>(usable_size - 4, payload_size - payload->size());
        payload->append(overflow, 4, take);
        next = Big32(overflow, 0);
    }
    return true;
}

void ForEachTableLeaf(const PageStore& store, std::uint32_t root,
                      const std::function<void(std::uint32_t page_number)>& visit) {
    // The walker lives only for this call, which is why it may hold `visit` by reference.
    LeafWalk(store, visit).Run(root);
}

}  // namespace service::sqlite

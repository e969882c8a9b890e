/*
 * Carves records from one image of a table-leaf page in three passes: the cells its pointer array
 * lists, the freeblock chain, and the gap between the pointer array and the cell content area.
 * Each pass draws from one WorkBudget sized per page and also charged to an optional file-wide
 * budget, so bytes that would cost too much end the page's carving early. ListedCellKeys gives the
 * key set that CarvePage consults to skip cells still live in the current image.
 */
#include "service/page_carver.h"

#include "service/cell_readings.h"
#include "service/freed_space.h"
#include "service/work_budget.h"

#include <algorithm>
#include <utility>

namespace service::sqlite {

// Sorting once here is what lets Contains use a binary search.
CellKeys::CellKeys(std::vector<std::uint64_t> keys) : keys_(std::move(keys)) {
    std::sort(keys_.begin(), keys_.end());
}

bool CellKeys::Contains(std::uint64_t key) const { return std::binary_search(keys_.begin(), keys_.end(), key); }

CellKeys ListedCellKeys(Bytes page, std::size_t header_offset, std::uint32_t usable_size) {
    std::vector<std::uint64_t> keys;
    PageHeader header;
    if (!ReadPageHeader(page, header_offset, usable_size, &header) || header.type != kTableLeaf) return CellKeys();
    keys.reserve(header.cell_count);
    for (std::uint32_t i = 0; i < header.cell_count; ++i) {
        const std::size_t cell = Big16(page, header.cell_pointers + 2 * static_cast<std::size_t>(i));
        // A pointer that falls inside or before the pointer array cannot address a cell, so it is
        // skipped rather than read.
        if (cell >= header.cell_pointers_end) keys.push_back(CellKey(page, cell, usable_size));
    }
    return CellKeys(std::move(keys));
}

void CarvePage(const CarveContext& context, Bytes page, std::size_t header_offset, bool listed_cells,
               const PageSources& sources, std::vector<CarvedRecord>* records,
               const CellKeys* live_cells, WorkBudget* file_budget) {
    PageHeader header;
    if (!ReadPageHeader(page, header_offset, context.usable_size, &header) || header.type != kTableLeaf) return;
    const std::size_t usable = context.usable_size;
    // Capped at PageWorkBudget for this page and, when file_budget is given, also drawn from it.
    WorkBudget budget(PageWorkBudget(context.usable_size), file_budget);
    if (listed_cells) {
        // Overflow pages reached from a listed cell are charged to this page's budget through the
        // charged context.
        const CarveContext charged = WithOverflowCharged(context, &budget);
        CarvedRecord record;
        for (std::uint32_t i = 0; i < header.cell_count; ++i) {
            const std::size_t cell = Big16(page, header.cell_pointers + 2 * static_cast<std::size_t>(i));
            std::size_t end = 0;
            // A cell must lie after the pointer array and inside the usable area.
            if (cell < header.cell_pointers_end || cell >= usable) continue;
            // A cell whose key the current image also lists is a live copy, not a deleted one.
            if (live_cells && live_cells->Contains(CellKey(page, cell, context.usable_size))) continue;
            // Once Spend fails it keeps failing, so the remaining pointers are passed over without
            // being read.
            if (!budget.Spend() || !ReadWholeCell(charged, page, cell, usable, false, &record, &end)) continue;
            record.source = sources.cells;
            records->push_back(record);
        }
    }
    // Freeblocks are kept in address order, so each next one lies further on;
    // a chain that goes back is damaged and ends there.
    std::size_t previous_end = header.cell_pointers_end;
    for (std::size_t block = header.first_freeblock; block != 0;) {
        // For example, a freeblock at 900 of size 40 sets previous_end to 940, so a next one at
        // 920 ends the chain.
        if (block < previous_end || block + 4 > usable) break;
        const std::size_t size = Big16(page, block + 2);
        // Fewer than 4 bytes cannot hold the block's own next-pointer and size; comparing against
        // usable - block keeps block + size from running past the usable area.
        if (size < 4 || size > usable - block) break;
        CarveFreedRegion(context, page, block, block + size, sources.freeblocks, records, &budget);
        previous_end = block + size;
        // The first two bytes give the next freeblock's offset; 0 ends the chain.
        block = Big16(page, block);
    }
    CarveUnallocated(context, page, header.cell_pointers_end, header.content_start, sources.unallocated, records,
                     &budget);
}

// For example, a usable size of 4096 allows 64 * 4096 = 262144 units.
std::uint64_t PageWorkBudget(std::uint32_t usable_size) { return kWorkPerPageByte * usable_size; }

std::uint64_t FileWorkBudget(std::uint64_t bytes, std::uint32_t usable_size) {
    // For example, 1 MiB at a usable size of 4096 allows 4194304 units, while 10000 bytes would
    // allow only 40000 and so gets one page's 262144.
    return std::max(kWorkPerFileByte * bytes, PageWorkBudget(usable_size));
}

const char* CarveSourceName(CarveSource source) {
    switch (source) {
        case CarveSource::kFreelist: return "freelist";
        case CarveSource::kFreeblock: return "freeblock";
        case CarveSource::kUnallocated: return "unallocated";
        case CarveSource::kWal: return "wal";
        case CarveSource::kJournal: return "journal";
    }
    // A value outside the enumerators names as an empty string.
    return "";
}

}  // namespace service::sqlite

// Carving one image of a table-leaf page: the cells it still lists (when the
// image is not the page's current one), its freeblocks and its unallocated gap.
#ifndef QUILLORY_SERVICE_PAGE_CARVER_H
#define QUILLORY_SERVICE_PAGE_CARVER_H

#include "service/carved_record.h"
#include "service/work_budget.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace service::sqlite {

// The CellKey of every cell of a page image, sorted: a page lists at most a
// few thousand, which a sorted list finds with no allocation per key.
class CellKeys {
public:
    CellKeys() = default;
    explicit CellKeys(std::vector<std::uint64_t> keys);
    bool Contains(std::uint64_t key) const;

private:
    std::vector<std::uint64_t> keys_;
};

// The source each part of the image is reported under.
struct PageSources {
    CarveSource cells;
    CarveSource freeblocks;
    CarveSource unallocated;
};

// Adds the records found in `page` to `records`. `listed_cells`: also the
// cells of its cell pointer array, which are live in a page's current image
// and deleted ones in a free page or an older image. Anything but a table
// leaf yields nothing.
// `live_cells`, when given: the CellKey of every cell of the page's current
// image, whose copies in an older image are live and not read at all.
// The work spent on the page is bounded by PageWorkBudget, and drawn from
// `file_budget` when given: a page of hostile bytes yields what fits in it,
// and the rest of it is left.
void CarvePage(const CarveContext& context, Bytes page, std::size_t header_offset, bool listed_cells,
               const PageSources& sources, std::vector<CarvedRecord>* records,
               const CellKeys* live_cells = nullptr, WorkBudget* file_budget = nullptr);

// The readings (and overflow pages, at a few readings each) one page may
// cost, per byte: the busiest page of the test databases and the benchmark,
// a freelist trunk over former cells, needs 20; a page of random bytes
// would take over 80, tens of milliseconds for a page of 64 KiB.
constexpr std::uint64_t kWorkPerPageByte = 64;
std::uint64_t PageWorkBudget(std::uint32_t usable_size);
// And what a run of pages (a part of a file) may cost, per byte, though never
// less than one page: real databases need under 1, the benchmark's 0.1, so a
// file of hostile pages costs a twentieth of what it would.
constexpr std::uint64_t kWorkPerFileByte = 4;
std::uint64_t FileWorkBudget(std::uint64_t bytes, std::uint32_t usable_size);

// The CellKey of every cell of a table-leaf page.
CellKeys ListedCellKeys(Bytes page, std::size_t header_offset, std::uint32_t usable_size);

}  // namespace service::sqlite

#endif

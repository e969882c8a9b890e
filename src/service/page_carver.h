// Carving one image of a table-leaf page: the cells it still lists (when the
// image is not the page's current one), its freeblocks and its unallocated gap.
#ifndef QUILLORY_SERVICE_PAGE_CARVER_H
#define QUILLORY_SERVICE_PAGE_CARVER_H

#include "service/carved_record.h"

#include <cstddef>
#include <cstdint>
#include <unordered_set>
#include <vector>

namespace service::sqlite {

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
void CarvePage(const CarveContext& context, Bytes page, std::size_t header_offset, bool listed_cells,
               const PageSources& sources, std::vector<CarvedRecord>* records,
               const std::unordered_set<std::uint64_t>* live_cells = nullptr);

// The CellKey of every cell of a table-leaf page.
std::unordered_set<std::uint64_t> ListedCellKeys(Bytes page, std::size_t header_offset, std::uint32_t usable_size);

}  // namespace service::sqlite

#endif

// Carving the freed space of a table-leaf page: freeblocks, which hold one or
// more freed cells laid end to end, and the unallocated gap between the cell
// pointer array and the cell content area.
#ifndef QUILLORY_SERVICE_FREED_SPACE_H
#define QUILLORY_SERVICE_FREED_SPACE_H

#include "service/carved_record.h"
#include "service/work_budget.h"

#include <cstddef>
#include <vector>

namespace service::sqlite {

// The records of the freed cells that exactly fill [begin, end), each read
// whole or with its head overwritten. When no reading of the cells fills the
// region (a later cell took its tail), the leading cells that read with
// certainty are kept. Every reading tried, and every overflow page one
// fetches, is charged to `budget` when there is one; once it is spent the
// region yields nothing more.
void CarveFreedRegion(const CarveContext& context, Bytes page, std::size_t begin, std::size_t end,
                      CarveSource source, std::vector<CarvedRecord>* records, WorkBudget* budget = nullptr);

// The records left in [begin, end) of unallocated space: cells whose heads
// survived, and freeblocks that were merged into the gap. `budget` as above.
void CarveUnallocated(const CarveContext& context, Bytes page, std::size_t begin, std::size_t end,
                      CarveSource source, std::vector<CarvedRecord>* records, WorkBudget* budget = nullptr);

}  // namespace service::sqlite

#endif

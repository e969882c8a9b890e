// What makes carving precise: a record found in several places is reported
// once, and a record that is still a live row of its table (a copy a b-tree
// balance or an older page image left behind) is not reported at all.
#ifndef QUILLORY_SERVICE_CARVED_RECORD_FILTER_H
#define QUILLORY_SERVICE_CARVED_RECORD_FILTER_H

#include "service/carved_record.h"
#include "service/live_cell_summary.h"
#include "service/sqlite_page_store.h"

#include <cstdint>
#include <vector>

namespace service::sqlite {

// Keeps one record of each group that say the same; a record that knows more
// (its rowid, a column the other lost) replaces one it agrees with.
void DropDuplicates(std::vector<CarvedRecord>* records);

// Which table's b-tree each current page is a leaf of (index + 1), or 0.
using LeafOwners = std::vector<std::uint16_t>;
constexpr std::uint16_t kMaxOwnedTables = 0xfff0;

// Drops every record equal to a live row: the same values in every column it
// knows, and the same rowid when it knows one. The live cells of every
// current leaf come from `summaries` (the carve's, one per part, of the main
// file and of the WAL): only the pages that may hold such a copy are read
// again. The overflow chains of live cells are
// followed for no more pages than the database has; when a crafted file asks
// for more, the records its unfollowed cells might be copies of are dropped.
void DropLiveRows(const PageStore& store, const CarveContext& context, const LeafOwners& owners,
                  const std::vector<LiveCellSummary>& summaries, std::vector<CarvedRecord>* records);

}  // namespace service::sqlite

#endif

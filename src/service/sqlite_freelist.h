// The freelist of a database: trunk pages, each listing leaf pages that hold
// whatever their last use left in them.
#ifndef QUILLORY_SERVICE_SQLITE_FREELIST_H
#define QUILLORY_SERVICE_SQLITE_FREELIST_H

#include "service/sqlite_page_store.h"

#include <cstdint>
#include <functional>

namespace service::sqlite {

// Visits every page on the freelist, trunks and leaves, each once. A trunk
// chain that loops or leaves the database ends the walk there.
void ForEachFreelistPage(const PageStore& store,
                         const std::function<void(std::uint32_t page_number, bool trunk)>& visit);

}  // namespace service::sqlite

#endif

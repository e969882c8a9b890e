// The tables a database holds now, read from the current `sqlite_master`
// pages; the schema table itself is always the first.
#ifndef QUILLORY_SERVICE_SQLITE_SCHEMA_READER_H
#define QUILLORY_SERVICE_SQLITE_SCHEMA_READER_H

#include "service/carved_record.h"
#include "service/sqlite_page_store.h"

#include <vector>

namespace service::sqlite {

std::vector<Table> ReadSchema(const PageStore& store);

// Adds the tables that carved `sqlite_master` rows describe and that the
// schema no longer has (dropped tables), so that their rows can be named.
void AddDroppedTables(const std::vector<CarvedRecord>& schema_rows, std::vector<Table>* tables);

}  // namespace service::sqlite

#endif

// Which table a carved record belongs to: the one whose columns and type
// affinities fit its serial types best. A record no table can hold, or that
// several fit equally well, belongs to none rather than to a guess.
#ifndef QUILLORY_SERVICE_RECORD_MATCHER_H
#define QUILLORY_SERVICE_RECORD_MATCHER_H

#include "service/sqlite_schema.h"

#include <cstdint>
#include <vector>

namespace service::sqlite {

// How well the serial types fit the table's columns from `first_column` on
// (the columns before it are lost); -1 when the table cannot hold them.
int FitScore(const Table& table, const std::vector<std::uint64_t>& serial_types, std::size_t first_column);

struct TableMatch {
    int table = -1;         // the single best table, -1 for none
    bool fits_any = false;  // some table can hold the record
};

TableMatch MatchTable(const std::vector<Table>& tables, const std::vector<std::uint64_t>& serial_types,
                      std::size_t first_column);

}  // namespace service::sqlite

#endif

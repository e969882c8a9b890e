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
// (the columns before it are lost); -1 when the table cannot hold them, or
// when more than `max_unnatural` values have a storage class their column
// can hold but does not naturally hold (text in an INTEGER column).
int FitScore(const Table& table, const std::vector<std::uint64_t>& serial_types, std::size_t first_column,
             std::size_t max_unnatural);

struct TableMatch {
    int table = -1;         // the single best table, -1 for none
    bool fits_any = false;  // some table can hold the record
};

// `max_unnatural` as for FitScore: a record read whole has its structure to
// vouch for it; one whose head was lost has only its types.
TableMatch MatchTable(const std::vector<Table>& tables, const std::vector<std::uint64_t>& serial_types,
                      std::size_t first_column, std::size_t max_unnatural);

constexpr std::size_t kAnyUnnatural = ~std::size_t{0};

}  // namespace service::sqlite

#endif

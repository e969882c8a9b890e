// The ways a cell in freed space may be read back. Freeing a cell overwrites
// its first four bytes with a freeblock header, which takes the payload
// length, the rowid, the record header's size and at most one serial type
// with it; what survives still names the columns from there on.
#ifndef QUILLORY_SERVICE_CELL_READINGS_H
#define QUILLORY_SERVICE_CELL_READINGS_H

#include "service/carved_record.h"
#include "service/record_matcher.h"
#include "service/work_budget.h"

#include <cstddef>
#include <string>
#include <vector>

namespace service::sqlite {

// A cell read whole: payload length, rowid and record, its overflow
// included. `require_table`: only when some table can hold the record.
bool ReadWholeCell(const CarveContext& context, Bytes page, std::size_t at, std::size_t limit, bool require_table,
                   CarvedRecord* record, std::size_t* end);

// `context` with every overflow page it fetches charged to `budget`; both
// must outlive it; `context` itself when there is no budget.
CarveContext WithOverflowCharged(const CarveContext& context, WorkBudget* budget);

// The readings of a cell at `at` whose head was overwritten, numbered from 0
// in the order they are tried: first with every serial type intact at one of
// the places the record header may start, then with the first one lost.
constexpr int kWholeCell = 0;
constexpr int kFixedBySurvivingBytes = 1;
constexpr int kFixedByTypes = 2;
constexpr int kFixedByEnd = 3;

class DamagedCellReader {
public:
    DamagedCellReader(const CarveContext& context, Bytes page);

    std::size_t reading_count() const { return reading_count_; }
    // Reading number `reading` of the cell at `at`, which must end by `limit`.
    // `doubt`: 1 when bytes that survived fix it (a record header size that
    // agrees, a lost column that can only be the rowid's), 2 when only its
    // serial types do, 3 when only where the cell ends does.
    bool Read(std::size_t at, std::size_t limit, std::size_t reading, CarvedRecord* record, std::size_t* end,
              int* doubt) const;

private:
    bool ReadAllTypes(std::size_t at, std::size_t limit, std::size_t shift, std::size_t columns,
                      CarvedRecord* record, std::size_t* end, int* doubt) const;
    bool ReadSpilledRecord(std::size_t payload_start, std::uint64_t payload_size, std::size_t limit,
                           std::string* payload, std::size_t* end) const;
    bool ReadFirstLost(std::size_t at, std::size_t limit, std::size_t lost_length, std::size_t columns,
                       CarvedRecord* record, std::size_t* end, int* doubt) const;

    // The serial types last read for a lost first column, which the readings
    // of every lost length at one place share.
    struct LostFirstParse {
        std::size_t at = ~std::size_t{0};
        std::size_t columns = 0;
        std::size_t limit = 0;
        bool valid = false;
        std::vector<std::uint64_t> types;
        std::size_t next = 0;
        std::uint64_t body_length = 0;
        TableMatch match;
    };

    const CarveContext& context_;
    Bytes page_;
    mutable LostFirstParse lost_first_;
    mutable std::vector<std::uint64_t> all_types_;  // room reused by every reading
    std::vector<std::size_t> column_counts_;  // the distinct widths of the tables
    std::size_t reading_count_ = 0;
};

// Decodes the values of a record whose serial types are `types` for the
// columns from `first_column` on and whose values start at `body` in
// `bytes`. False for a value that is invalid (text in another encoding).
bool DecodeColumns(const CarveContext& context, Bytes bytes, std::size_t body, const std::vector<std::uint64_t>& types,
                   std::size_t first_column, std::size_t columns, CarvedRecord* record);

// Reads whole REAL-affinity values stored as integers back as REALs.
void ApplyRealAffinity(const Table& table, CarvedRecord* record);

}  // namespace service::sqlite

#endif

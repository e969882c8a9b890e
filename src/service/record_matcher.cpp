#include "service/record_matcher.h"

namespace service::sqlite {

namespace {

bool IsText(std::uint64_t type) { return type >= 13 && type % 2 == 1; }
bool IsBlob(std::uint64_t type) { return type >= 12 && type % 2 == 0; }
bool IsNumber(std::uint64_t type) { return type >= 1 && type <= 9; }

// 2 for the storage class a column of the affinity naturally holds, 1 for
// one it can hold, 0 for NULL (any column), -1 for one it never holds: a
// TEXT column turns numbers into text before storing them.
int ColumnScore(Affinity affinity, std::uint64_t type) {
    if (type == 0) return 0;
    switch (affinity) {
        case Affinity::kText: return IsText(type) ? 2 : IsBlob(type) ? 1 : -1;
        case Affinity::kBlob: return 1;
        case Affinity::kReal: return IsNumber(type) ? 2 : 1;
        case Affinity::kInteger: return IsNumber(type) && type != 7 ? 2 : 1;
        // Text that does not read as a number stays text in a NUMERIC column.
        case Affinity::kNumeric: return IsBlob(type) ? 1 : 2;
    }
    return -1;
}

}  // namespace

int FitScore(const Table& table, const std::vector<std::uint64_t>& serial_types, std::size_t first_column,
             std::size_t max_unnatural) {
    if (first_column + serial_types.size() != table.columns.size()) return -1;
    if (table.strict_types) max_unnatural = 0;
    int score = 0;
    std::size_t unnatural = 0;
    for (std::size_t i = 0; i < serial_types.size(); ++i) {
        const std::size_t column = first_column + i;
        if (static_cast<int>(column) == table.rowid_alias) {
            // The rowid stands in for this column, which is stored as NULL.
            if (serial_types[i] != 0) return -1;
            score += 2;
            continue;
        }
        const int fit = ColumnScore(table.columns[column].affinity, serial_types[i]);
        if (fit < 0) return -1;
        if (fit == 1 && table.columns[column].affinity != Affinity::kBlob && ++unnatural > max_unnatural) return -1;
        score += fit;
    }
    return score;
}

TableMatch MatchTable(const std::vector<Table>& tables, const std::vector<std::uint64_t>& serial_types,
                      std::size_t first_column, std::size_t max_unnatural) {
    TableMatch match;
    int best = -1;
    bool tie = false;
    for (std::size_t t = 0; t < tables.size(); ++t) {
        const int score = FitScore(tables[t], serial_types, first_column, max_unnatural);
        if (score < 0) continue;
        match.fits_any = true;
        if (score > best) {
            best = score;
            match.table = static_cast<int>(t);
            tie = false;
        } else if (score == best) {
            tie = true;
        }
    }
    if (tie) match.table = -1;
    return match;
}

}  // namespace service::sqlite

// The deleted rows of one table, as the carver read them back, with the
// columns a kind asks for by name. What the carver could not read, and a
// column the table does not have, stays unknown: a kind leaves it empty
// rather than guess.
#ifndef QUILLORY_SERVICE_CARVED_ROWS_H
#define QUILLORY_SERVICE_CARVED_ROWS_H

#include "service/record_carver.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace service {

class CarvedRow {
public:
    CarvedRow(std::optional<std::int64_t> rowid, std::vector<std::optional<sqlite::Value>> values)
        : rowid_(rowid), values_(std::move(values)) {}

    std::optional<std::int64_t> rowid() const { return rowid_; }
    // Each by the index of its column in the list asked for; NULL, lost and
    // absent columns alike give an empty answer.
    bool Known(size_t column) const;
    std::string Text(size_t column) const;
    std::optional<std::int64_t> Int(size_t column) const;
    // An integer is read as a number too, as SQLite stores whole reals.
    std::optional<double> Real(size_t column) const;
    // A blob's bytes, or text's.
    std::string Bytes(size_t column) const;

private:
    const sqlite::Value* At(size_t column) const;

    std::optional<std::int64_t> rowid_;
    std::vector<std::optional<sqlite::Value>> values_;  // empty: not known
};

// The rows of `table` (its name compared without case) with the values of
// `columns` in that order; the INTEGER PRIMARY KEY column gives the rowid
// when the carver knows it.
std::vector<CarvedRow> CarvedRowsOf(const sqlite::CarveReport& report, std::string_view table,
                                    const std::vector<std::string_view>& columns);

}  // namespace service

#endif

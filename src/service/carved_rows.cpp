/*
 * Builds, for the carve report's records of one table, rows holding just the asked columns in the
 * asked order, each value kept as an optional that stays empty when unknown. CarvedRowsOf maps
 * each asked name to a schema position once per matching table, then copies each record's values
 * by those positions. CarvedRow's accessors all go through At, so an absent, lost or NULL column
 * gives the same empty answer.
 */
#include "service/carved_rows.h"

#include "service/ascii_text.h"

namespace service {

const sqlite::Value* CarvedRow::At(size_t column) const {
    // Out of range, an empty optional and a NULL value all end here or below as nullptr.
    if (column >= values_.size() || !values_[column]) return nullptr;
    const sqlite::Value& value = *values_[column];
    return value.kind == sqlite::Value::Kind::kNull ? nullptr : &value;
}

bool CarvedRow::Known(size_t column) const { return At(column) != nullptr; }

std::string CarvedRow::Text(size_t column) const {
    const sqlite::Value* value = At(column);
    return value && value->kind == sqlite::Value::Kind::kText ? value->bytes : std::string();
}

std::string CarvedRow::Bytes(size_t column) const {
    const sqlite::Value* value = At(column);
    const bool has_bytes =
        value && (value->kind == sqlite::Value::Kind::kText || value->kind == sqlite::Value::Kind::kBlob);
    return has_bytes ? value->bytes : std::string();
}

std::optional<std::int64_t> CarvedRow::Int(size_t column) const {
    const sqlite::Value* value = At(column);
    if (!value || value->kind != sqlite::Value::Kind::kInteger) return std::nullopt;
    return value->integer;
}

std::optional<double> CarvedRow::Real(size_t column) const {
    const sqlite::Value* value = At(column);
    if (!value) return std::nullopt;
    if (value->kind == sqlite::Value::Kind::kReal) return value->real;
    // A stored integer 3 comes back as 3.0; text or blob gives nullopt.
    if (value->kind == sqlite::Value::Kind::kInteger) return static_cast<double>(value->integer);
    return std::nullopt;
}

std::vector<CarvedRow> CarvedRowsOf(const sqlite::CarveReport& report, std::string_view table,
                                    const std::vector<std::string_view>& columns) {
    std::vector<CarvedRow> rows;
    const std::string wanted_table = AsciiLower(table);
    // Every table whose lowered name matches contributes, so rows come out grouped in table order.
    for (size_t t = 0; t < report.tables.size(); ++t) {
        const sqlite::Table& schema = report.tables[t];
        if (AsciiLower(schema.name) != wanted_table) continue;
        // Where each asked column sits in the table; -1 when it has none.
        std::vector<int> positions;
        for (std::string_view name : columns) {
            const std::string wanted = AsciiLower(name);
            int position = -1;
            for (size_t c = 0; c < schema.columns.size() && position < 0; ++c) {
                if (AsciiLower(schema.columns[c].name) == wanted) position = static_cast<int>(c);
            }
            positions.push_back(position);
        }
        for (const sqlite::CarvedRecord& record : report.records) {
            if (record.table != static_cast<int>(t)) continue;
            std::vector<std::optional<sqlite::Value>> values;
            values.reserve(positions.size());
            for (int position : positions) {
                // The -1 of a missing column wraps here, but position < 0 is tested first.
                const auto at = static_cast<size_t>(position);
                if (position < 0 || at >= record.values.size()) {
                    values.emplace_back();
                } else if (position == schema.rowid_alias) {
                    sqlite::Value rowid;
                    if (record.rowid) {
                        rowid.kind = sqlite::Value::Kind::kInteger;
                        rowid.integer = *record.rowid;
                    }
                    values.emplace_back(rowid);
                } else if (at < record.known.size() && !record.known[at]) {
                    values.emplace_back();
                } else {
                    values.emplace_back(record.values[at]);
                }
            }
            rows.emplace_back(record.rowid, std::move(values));
        }
    }
    return rows;
}

}  // namespace service

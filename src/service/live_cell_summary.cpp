#include "service/live_cell_summary.h"

#include "service/sqlite_btree.h"

namespace service::sqlite {

namespace {

// The record of a live cell whose payload lies whole in its page, and the
// size of the record's header; false for one that overflows or runs past
// the page, or whose header does not fit in it.
bool LocalRecord(Bytes page, std::size_t cell, std::uint32_t usable, Bytes* record, Varint* header_size) {
    const Bytes bytes = page.substr(0, usable);
    const Varint payload = ReadVarint(bytes, cell);
    if (payload.length == 0 || LocalPayloadSize(payload.value, usable) != payload.value) return false;
    const Varint rowid = ReadVarint(bytes, cell + payload.length);
    if (rowid.length == 0) return false;
    const std::size_t start = cell + payload.length + rowid.length;
    if (payload.value > bytes.size() - start) return false;
    *record = bytes.substr(start, payload.value);
    *header_size = ReadVarint(*record, 0);
    return header_size->length != 0 && header_size->value > header_size->length &&
           header_size->value <= record->size();
}

}  // namespace

bool FingerprintInPlace(Bytes page, std::size_t cell, std::uint32_t usable, std::uint64_t* fingerprint) {
    Bytes record;
    Varint header_size;
    if (!LocalRecord(page, cell, usable, &record, &header_size)) return false;
    // The serial types and the values they describe are read in one pass,
    // with no list of the types.
    const Bytes types = record.substr(0, header_size.value);
    std::size_t type_at = header_size.length;
    std::size_t value_at = types.size();
    std::size_t columns = 0;
    std::uint64_t first_type = 0;
    std::uint64_t later_types = kEmptyFingerprint;  // of the columns from the second on
    std::size_t second_value = value_at;            // where the second column's value begins
    while (type_at < types.size()) {
        const Varint type = ReadVarint(types, type_at);
        std::uint64_t length = 0;
        if (type.length == 0 || !SerialTypeLength(type.value, &length) || ++columns > kMaxColumns) return false;
        if (length > record.size() - value_at) return false;
        if (columns == 1) {
            first_type = type.value;
            second_value = value_at + length;
        } else {
            later_types = AddTypeToFingerprint(later_types, type.value);
        }
        type_at += type.length;
        value_at += length;
    }
    if (value_at != record.size()) return false;
    // A record of one column is known by it (InFingerprint).
    const std::size_t first_fingerprinted = columns == 1 ? types.size() : second_value;
    const std::uint64_t fingerprint_types =
        columns == 1 ? AddTypeToFingerprint(kEmptyFingerprint, first_type) : later_types;
    *fingerprint = FinishFingerprint(fingerprint_types, record.substr(first_fingerprinted));
    return true;
}

bool SampledFingerprintInPlace(Bytes page, std::size_t cell, std::uint32_t usable, std::uint64_t* fingerprint) {
    // Only the first serial type is read: the values it does not cover run
    // from the end of the first one to the record's end. Every live cell of
    // the file comes here. A cell whose types would not parse gets a key all
    // the same; no carved record can be a copy of it.
    Bytes record;
    Varint header_size;
    if (!LocalRecord(page, cell, usable, &record, &header_size)) return false;
    const Varint first_type = ReadVarint(record.substr(0, header_size.value), header_size.length);
    std::uint64_t first_length = 0;
    if (first_type.length == 0 || !SerialTypeLength(first_type.value, &first_length) ||
        first_length > record.size() - header_size.value) {
        return false;
    }
    const bool one_column = header_size.length + first_type.length == header_size.value;
    const std::size_t first_fingerprinted = header_size.value + (one_column ? 0 : first_length);
    *fingerprint = SampledFingerprint(record.substr(first_fingerprinted));
    return true;
}

void LiveCellSummary::AddPage(std::uint32_t number, Bytes page, std::size_t header_offset,
                              std::uint32_t usable_size) {
    PageHeader header;
    if (!ReadPageHeader(page, header_offset, usable_size, &header) || header.type != kTableLeaf) return;
    const std::size_t first = cells_.size();
    for (std::uint32_t i = 0; i < header.cell_count; ++i) {
        const std::size_t cell = Big16(page, header.cell_pointers + 2 * static_cast<std::size_t>(i));
        if (cell < header.cell_pointers_end) continue;
        std::uint64_t fingerprint = 0;
        cells_.push_back(SampledFingerprintInPlace(page, cell, usable_size, &fingerprint)
                             ? ShortFingerprint(fingerprint)
                             : kReadWhole);
    }
    if (cells_.size() != first) pages_.push_back({number, static_cast<std::uint32_t>(cells_.size())});
}

void LiveCellSummary::Seal() {
    pages_.shrink_to_fit();
    cells_.shrink_to_fit();
}

}  // namespace service::sqlite

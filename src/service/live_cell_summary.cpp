#include "service/live_cell_summary.h"

#include "service/sqlite_btree.h"

namespace service::sqlite {

namespace {

// What the fingerprints of the live cell at `cell` are made of: its serial
// types as AddTypeToFingerprint adds them and the bytes of the values they
// cover; false for a cell that overflows or does not parse.
bool FingerprintedParts(Bytes page, std::size_t cell, std::uint32_t usable, std::uint64_t* types_hash, Bytes* values) {
    const Bytes bytes = page.substr(0, usable);
    const Varint payload = ReadVarint(bytes, cell);
    if (payload.length == 0 || LocalPayloadSize(payload.value, usable) != payload.value) return false;
    const Varint rowid = ReadVarint(bytes, cell + payload.length);
    if (rowid.length == 0) return false;
    const std::size_t start = cell + payload.length + rowid.length;
    if (payload.value > bytes.size() - start) return false;
    const Bytes record = bytes.substr(start, payload.value);
    const Varint header_size = ReadVarint(record, 0);
    if (header_size.length == 0 || header_size.value <= header_size.length || header_size.value > record.size()) {
        return false;
    }
    // The serial types and the values they describe are read in one pass,
    // with no list of the types: every live cell of the file comes here.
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
    *types_hash = columns == 1 ? AddTypeToFingerprint(kEmptyFingerprint, first_type) : later_types;
    *values = record.substr(first_fingerprinted);
    return true;
}

}  // namespace

bool FingerprintInPlace(Bytes page, std::size_t cell, std::uint32_t usable, std::uint64_t* fingerprint) {
    std::uint64_t types = 0;
    Bytes values;
    if (!FingerprintedParts(page, cell, usable, &types, &values)) return false;
    *fingerprint = FinishFingerprint(types, values);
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
        std::uint64_t types = 0;
        Bytes values;
        cells_.push_back(FingerprintedParts(page, cell, usable_size, &types, &values)
                             ? ShortFingerprint(SampledFingerprint(types, values))
                             : kReadWhole);
    }
    if (cells_.size() != first) pages_.push_back({number, static_cast<std::uint32_t>(cells_.size())});
}

void LiveCellSummary::Seal() {
    pages_.shrink_to_fit();
    cells_.shrink_to_fit();
}

}  // namespace service::sqlite

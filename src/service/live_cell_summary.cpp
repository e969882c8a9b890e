#include "service/live_cell_summary.h"

#include "service/sqlite_btree.h"

namespace service::sqlite {

bool FingerprintInPlace(Bytes page, std::size_t cell, std::uint32_t usable, RecordHeader* header,
                        std::uint64_t* fingerprint) {
    const Bytes bytes = page.substr(0, usable);
    const Varint payload = ReadVarint(bytes, cell);
    if (payload.length == 0 || LocalPayloadSize(payload.value, usable) != payload.value) return false;
    const Varint rowid = ReadVarint(bytes, cell + payload.length);
    if (rowid.length == 0) return false;
    const std::size_t start = cell + payload.length + rowid.length;
    if (payload.value > bytes.size() - start) return false;
    const Bytes record = bytes.substr(start, payload.value);
    if (!ReadRecordHeader(record, 0, header) || header->body_start + header->body_length != record.size()) return false;
    const std::vector<std::uint64_t>& types = header->serial_types;
    *fingerprint = kEmptyFingerprint;
    std::size_t at = header->body_start;
    for (std::size_t c = 0; c < types.size(); ++c) {
        std::uint64_t length = 0;
        SerialTypeLength(types[c], &length);
        if (InFingerprint(c, types.size())) {
            *fingerprint = AddToFingerprint(*fingerprint, types[c], record.substr(at, length));
        }
        at += length;
    }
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
        cells_.push_back(FingerprintInPlace(page, cell, usable_size, &header_room_, &fingerprint)
                             ? ShortFingerprint(fingerprint)
                             : kReadWhole);
    }
    if (cells_.size() != first) pages_.push_back({number, static_cast<std::uint32_t>(cells_.size())});
}

void LiveCellSummary::Seal() {
    pages_.shrink_to_fit();
    cells_.shrink_to_fit();
    header_room_ = RecordHeader{};
}

}  // namespace service::sqlite

#include "service/sqlite_wal.h"

#include "service/sqlite_bytes.h"

namespace service::sqlite {

namespace {

// The WAL's running checksum over 32-bit words in the byte order its magic names.
struct Checksum {
    bool big_endian = true;
    std::uint32_t first = 0, second = 0;

    void Add(std::string_view bytes) {
        for (std::size_t at = 0; at + 8 <= bytes.size(); at += 8) {
            first += Word(bytes, at) + second;
            second += Word(bytes, at + 4) + first;
        }
    }
    std::uint32_t Word(std::string_view bytes, std::size_t at) const {
        if (big_endian) return Big32(bytes, at);
        return Byte(bytes, at) | Byte(bytes, at + 1) << 8 | Byte(bytes, at + 2) << 16 | Byte(bytes, at + 3) << 24;
    }
};

}  // namespace

bool WalIndex::Read(const ByteSource& wal, std::uint32_t page_size) {
    wal_ = &wal;
    page_size_ = page_size;
    newest_.clear();
    committed_page_count_ = 0;
    std::string header;
    if (!wal.ReadAt(0, kWalHeaderSize, &header)) return false;
    const std::uint32_t magic = Big32(header, 0);
    if ((magic & 0xfffffffe) != 0x377f0682) return false;
    std::uint32_t wal_page_size = Big32(header, 8);
    if (wal_page_size == 1) wal_page_size = 65536;  // as SQLite writes a 64 KiB page size
    if (wal_page_size != page_size) return false;
    Checksum checksum;
    checksum.big_endian = (magic & 1) != 0;
    checksum.Add(std::string_view(header).substr(0, 24));
    const bool header_valid = checksum.first == Big32(header, 24) && checksum.second == Big32(header, 28);
    const std::uint32_t salt1 = Big32(header, 16), salt2 = Big32(header, 20);

    // Frames count only up to the first that breaks the chain, and only as
    // far as the last commit before it.
    std::unordered_map<std::uint32_t, std::uint64_t> pending;
    std::string frame;
    bool chain = header_valid;
    ForEachFrame([&](std::uint32_t page_number, std::uint64_t image_offset) {
        if (!chain) return;
        if (!wal.ReadAt(image_offset - kWalFrameHeaderSize, kWalFrameHeaderSize + page_size, &frame)) {
            chain = false;
            return;
        }
        std::string_view bytes(frame);
        checksum.Add(bytes.substr(0, 8));
        checksum.Add(bytes.substr(kWalFrameHeaderSize));
        if (page_number == 0 || Big32(bytes, 8) != salt1 || Big32(bytes, 12) != salt2 ||
            Big32(bytes, 16) != checksum.first || Big32(bytes, 20) != checksum.second) {
            chain = false;
            return;
        }
        pending[page_number] = image_offset;
        if (const std::uint32_t size_after_commit = Big32(bytes, 4); size_after_commit != 0) {
            for (const auto& [page, offset] : pending) newest_[page] = offset;
            pending.clear();
            committed_page_count_ = size_after_commit;
        }
    });
    return true;
}

std::uint64_t WalIndex::NewestImage(std::uint32_t page_number) const {
    const auto found = newest_.find(page_number);
    return found == newest_.end() ? 0 : found->second;
}

std::uint64_t WalIndex::frame_count() const {
    const std::uint64_t size = wal_ ? wal_->size() : 0;
    return size > kWalHeaderSize ? (size - kWalHeaderSize) / (kWalFrameHeaderSize + page_size_) : 0;
}

void WalIndex::ForEachFrame(
    const std::function<void(std::uint32_t page_number, std::uint64_t image_offset)>& visit) const {
    const std::uint64_t frame_size = kWalFrameHeaderSize + page_size_;
    std::string frame_header;
    for (std::uint64_t at = kWalHeaderSize; at + frame_size <= wal_->size(); at += frame_size) {
        if (!wal_->ReadAt(at, kWalFrameHeaderSize, &frame_header)) return;
        visit(Big32(frame_header, 0), at + kWalFrameHeaderSize);
    }
}

}  // namespace service::sqlite

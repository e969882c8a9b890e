#include "service/wal_pages.h"

#include <algorithm>
#include <array>
#include <vector>

namespace service {
namespace {

constexpr std::uint32_t kMagicLittleEndian = 0x377f0682;
constexpr std::uint32_t kMagicBigEndian = 0x377f0683;
constexpr std::uint32_t kFormatVersion = 3007000;
constexpr size_t kHeaderSize = 32;
constexpr size_t kFrameHeaderSize = 24;

std::uint32_t BigEndian32(const unsigned char* bytes) {
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) |
           bytes[3];
}

// The log's running checksum: pairs of 32-bit words, in the byte order the
// magic number names.
class WalChecksum {
public:
    explicit WalChecksum(bool big_endian) : big_endian_(big_endian) {}
    void Add(const unsigned char* bytes, size_t size) {
        for (size_t at = 0; at + 8 <= size; at += 8) {
            first_ += Word(bytes + at) + second_;
            second_ += Word(bytes + at + 4) + first_;
        }
    }
    bool Matches(const unsigned char* stored) const {
        return BigEndian32(stored) == first_ && BigEndian32(stored + 4) == second_;
    }

private:
    std::uint32_t Word(const unsigned char* bytes) const {
        if (big_endian_) return BigEndian32(bytes);
        return (std::uint32_t{bytes[3]} << 24) | (std::uint32_t{bytes[2]} << 16) | (std::uint32_t{bytes[1]} << 8) |
               bytes[0];
    }

    bool big_endian_;
    std::uint32_t first_ = 0;
    std::uint32_t second_ = 0;
};

bool ValidPageSize(std::uint32_t size) { return size >= 512 && size <= 65536 && (size & (size - 1)) == 0; }

}  // namespace

std::optional<WalPages> ReadWalPages(std::FILE* wal, std::uint64_t max_database_bytes) {
    std::array<unsigned char, kHeaderSize> header;
    if (!wal || std::fseek(wal, 0, SEEK_SET) != 0 || std::fread(header.data(), 1, header.size(), wal) != header.size()) {
        return std::nullopt;
    }
    const std::uint32_t magic = BigEndian32(&header[0]);
    if (magic != kMagicLittleEndian && magic != kMagicBigEndian) return std::nullopt;
    if (BigEndian32(&header[4]) != kFormatVersion) return std::nullopt;
    const std::uint32_t page_size = BigEndian32(&header[8]);
    if (!ValidPageSize(page_size)) return std::nullopt;
    WalChecksum checksum(magic == kMagicBigEndian);
    checksum.Add(header.data(), 24);
    if (!checksum.Matches(&header[24])) return std::nullopt;

    WalPages pages;
    pages.page_size = page_size;
    // Frames since the last commit: they count only once a commit follows.
    std::map<std::uint32_t, std::uint64_t> pending;
    std::vector<unsigned char> frame(kFrameHeaderSize + page_size);
    std::uint64_t offset = kHeaderSize;
    while (std::fread(frame.data(), 1, frame.size(), wal) == frame.size()) {
        const unsigned char* frame_header = frame.data();
        const std::uint32_t page_number = BigEndian32(frame_header);
        const std::uint32_t commit_pages = BigEndian32(frame_header + 4);
        // Frames of an earlier generation of the log carry other salts.
        if (page_number == 0 || !std::equal(frame_header + 8, frame_header + 16, &header[16])) break;
        checksum.Add(frame_header, 8);
        checksum.Add(frame.data() + kFrameHeaderSize, page_size);
        if (!checksum.Matches(frame_header + 16)) break;
        pending[page_number] = offset + kFrameHeaderSize;
        if (commit_pages != 0) {
            if (std::uint64_t{commit_pages} * page_size > max_database_bytes) break;
            for (const auto& [number, data_offset] : pending) pages.newest_frames[number] = data_offset;
            pending.clear();
            pages.database_pages = commit_pages;
        }
        offset += frame.size();
    }
    if (pages.database_pages == 0) return std::nullopt;
    // Pages past the committed end were truncated away by that commit.
    pages.newest_frames.erase(pages.newest_frames.upper_bound(pages.database_pages), pages.newest_frames.end());
    return pages;
}

}  // namespace service

#include "service/sqlite_wal.h"

#include "service/parallel_parts.h"
#include "service/sqlite_bytes.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace service::sqlite {

namespace {

constexpr std::uint32_t kMagic = 0x377f0682;  // the low bit says big-endian checksums
constexpr std::uint32_t kFormatVersion = 3007000;
// Enough whole frames per read that reads cost little per byte.
constexpr std::uint64_t kChunkBytes = 1 << 20;

// A 32-bit word of the log in the given byte order, loaded whole: the
// checksum reads every byte of the log once.
inline std::uint32_t LoadWord(const char* at, bool big_endian) {
    std::uint32_t word;
    std::memcpy(&word, at, sizeof word);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    const bool swap = !big_endian;
#else
    const bool swap = big_endian;
#endif
    return swap ? __builtin_bswap32(word) : word;
}

// The log's running checksum over pairs of 32-bit words, in the byte order
// its magic names.
struct Checksum {
    bool big_endian = true;
    std::uint32_t first = 0, second = 0;

    void Add(std::string_view bytes) {
        if (big_endian) {
            AddWords<true>(bytes);
        } else {
            AddWords<false>(bytes);
        }
    }

    template <bool kBigEndian>
    void AddWords(std::string_view bytes) {
        const char* data = bytes.data();
        for (std::size_t at = 0; at + 8 <= bytes.size(); at += 8) {
            first += LoadWord(data + at, kBigEndian) + second;
            second += LoadWord(data + at + 4, kBigEndian) + first;
        }
    }
};

bool AllowedPageSize(std::uint32_t size) { return size >= 512 && size <= 65536 && (size & (size - 1)) == 0; }

}  // namespace

bool ReadWalHeader(const ByteSource& wal, WalHeader* header) {
    std::string bytes;
    if (!wal.ReadAt(0, kWalHeaderSize, &bytes)) return false;
    const std::uint32_t magic = Big32(bytes, 0);
    if ((magic & ~1u) != kMagic || !AllowedPageSize(Big32(bytes, 8))) return false;
    *header = WalHeader{};
    header->page_size = Big32(bytes, 8);
    header->big_endian_checksums = (magic & 1) != 0;
    header->salt1 = Big32(bytes, 16);
    header->salt2 = Big32(bytes, 20);
    Checksum checksum;
    checksum.big_endian = header->big_endian_checksums;
    checksum.Add(std::string_view(bytes).substr(0, 24));
    header->checksum1 = checksum.first;
    header->checksum2 = checksum.second;
    header->valid = Big32(bytes, 4) == kFormatVersion && checksum.first == Big32(bytes, 24) &&
                    checksum.second == Big32(bytes, 28);
    return true;
}

void ForEachWalFrameIn(const ByteSource& wal, const WalHeader& header, std::uint64_t first_frame,
                       std::uint64_t end_frame, const std::function<bool(const WalFrame& frame)>& visit) {
    const std::uint64_t frame_size = kWalFrameHeaderSize + header.page_size;
    const std::uint64_t frames = wal.size() > kWalHeaderSize ? (wal.size() - kWalHeaderSize) / frame_size : 0;
    end_frame = std::min(end_frame, frames);
    const std::uint64_t per_chunk = std::max<std::uint64_t>(1, kChunkBytes / frame_size);
    std::string chunk;
    for (std::uint64_t first = first_frame; first < end_frame; first += per_chunk) {
        const std::uint64_t count = std::min(per_chunk, end_frame - first);
        const std::uint64_t chunk_offset = kWalHeaderSize + first * frame_size;
        if (!wal.ReadAt(chunk_offset, static_cast<std::size_t>(count * frame_size), &chunk)) return;
        for (std::uint64_t i = 0; i < count; ++i) {
            const std::string_view bytes = std::string_view(chunk).substr(i * frame_size, frame_size);
            WalFrame frame;
            frame.page_number = Big32(bytes, 0);
            frame.commit_page_count = Big32(bytes, 4);
            frame.image_offset = chunk_offset + i * frame_size + kWalFrameHeaderSize;
            frame.image = bytes.substr(kWalFrameHeaderSize);
            frame.header = bytes.substr(0, kWalFrameHeaderSize);
            if (!visit(frame)) return;
        }
    }
}

void ForEachWalFrame(const ByteSource& wal, const WalHeader& header,
                     const std::function<bool(const WalFrame& frame)>& visit) {
    Checksum checksum{header.big_endian_checksums, header.checksum1, header.checksum2};
    bool chain = header.valid;
    ForEachWalFrameIn(wal, header, 0, std::numeric_limits<std::uint64_t>::max(), [&](const WalFrame& read) {
        WalFrame frame = read;
        // Frames of an earlier generation of the log carry other salts;
        // once one breaks the chain, no later frame continues it.
        if (chain) {
            checksum.Add(frame.header.substr(0, 8));
            checksum.Add(frame.image);
            chain = frame.page_number != 0 && Big32(frame.header, 8) == header.salt1 &&
                    Big32(frame.header, 12) == header.salt2 && Big32(frame.header, 16) == checksum.first &&
                    Big32(frame.header, 20) == checksum.second;
        }
        frame.in_chain = chain;
        return visit(frame);
    });
}

std::uint64_t WalCommits::NewestImage(std::uint32_t page_number) const {
    const auto found = std::lower_bound(newest_images.begin(), newest_images.end(),
                                        std::make_pair(page_number, std::uint64_t{0}));
    return found != newest_images.end() && found->first == page_number ? found->second : 0;
}

namespace {

// The running checksum is linear in where it starts: each pair of words
// takes (first, second) to (first + second, first + 2 * second) plus terms
// of the words alone. So a part of the log can be summed from zero on a
// thread of its own, and the sums joined to the true ones once the part
// before is known: the true sum after k frames of a part is the matrix of
// k frames' pairs times the sum the part began with, plus its sum from zero.
struct ChecksumMatrix {
    std::uint32_t a = 1, b = 0, c = 0, d = 1;  // [[a, b], [c, d]], the identity

    ChecksumMatrix Times(const ChecksumMatrix& o) const {
        return {a * o.a + b * o.c, a * o.b + b * o.d, c * o.a + d * o.c, c * o.b + d * o.d};
    }
    std::pair<std::uint32_t, std::uint32_t> Apply(std::uint32_t first, std::uint32_t second) const {
        return {a * first + b * second, c * first + d * second};
    }
};

// The matrix of one frame: its header's first eight bytes and its page.
ChecksumMatrix FrameMatrix(std::uint32_t page_size) {
    ChecksumMatrix result;
    ChecksumMatrix pair{1, 1, 1, 2};
    for (std::uint64_t pairs = 1 + page_size / 8; pairs != 0; pairs >>= 1) {
        if (pairs & 1) result = result.Times(pair);
        pair = pair.Times(pair);
    }
    return result;
}

// What the reading of commits needs of a frame, with its checksum summed
// from the start of its part.
struct FrameFacts {
    std::uint32_t page_number = 0;
    std::uint32_t commit_page_count = 0;
    std::uint32_t salt1 = 0, salt2 = 0;
    std::uint32_t stored1 = 0, stored2 = 0;  // the checksum the frame records
    std::uint32_t from_zero1 = 0, from_zero2 = 0;
};

// The frames of one part, up to the log's end or a read that fails.
std::vector<FrameFacts> ReadFrameFacts(const ByteSource& wal, const WalHeader& header, std::uint64_t first,
                                       std::uint64_t end) {
    std::vector<FrameFacts> facts;
    facts.reserve(static_cast<std::size_t>(end - first));
    Checksum checksum{header.big_endian_checksums, 0, 0};
    ForEachWalFrameIn(wal, header, first, end, [&](const WalFrame& frame) {
        checksum.Add(frame.header.substr(0, 8));
        checksum.Add(frame.image);
        facts.push_back({frame.page_number, frame.commit_page_count, Big32(frame.header, 8),
                         Big32(frame.header, 12), Big32(frame.header, 16), Big32(frame.header, 20),
                         checksum.first, checksum.second});
        return true;
    });
    return facts;
}

}  // namespace

WalCommits ReadWalCommits(const ByteSource& wal, const WalHeader& header, std::uint64_t max_database_bytes,
                          std::uint64_t frames_per_part) {
    WalCommits commits;
    if (!header.valid) return commits;
    const std::uint64_t frame_size = kWalFrameHeaderSize + header.page_size;
    const std::uint64_t frames = wal.size() > kWalHeaderSize ? (wal.size() - kWalHeaderSize) / frame_size : 0;
    if (frames_per_part == 0) {
        // Parts of one to eight megabytes: a small log is not worth a thread.
        frames_per_part = std::max(ItemsPerPart(frames, (std::uint64_t{8} << 20) / frame_size),
                                   std::max<std::uint64_t>(1, (std::uint64_t{1} << 20) / frame_size));
    }
    // A few parts at a time, so that what is kept of their frames stays small.
    constexpr std::size_t kPartsAtOnce = 8;
    const ChecksumMatrix frame_matrix = FrameMatrix(header.page_size);
    std::uint32_t sum1 = header.checksum1, sum2 = header.checksum2;
    // The chain's frames, in order, as (page, where its image begins); those
    // up to `committed` count, as a commit ends them.
    std::vector<std::pair<std::uint32_t, std::uint64_t>> chain;
    std::size_t committed = 0;
    bool chain_goes_on = true;
    for (std::uint64_t first = 0; first < frames && chain_goes_on; first += kPartsAtOnce * frames_per_part) {
        const std::uint64_t end = std::min(frames, first + kPartsAtOnce * frames_per_part);
        std::vector<std::vector<FrameFacts>> parts(PartCount(end - first, frames_per_part));
        const auto read_part = [&](std::size_t part) {
            const PartRange range = PartOf(end - first, frames_per_part, part);
            parts[part] = ReadFrameFacts(wal, header, first + range.first, first + range.end);
        };
        // Less than a megabyte is not worth starting threads for.
        if ((end - first) * frame_size < (std::uint64_t{1} << 20)) {
            for (std::size_t part = 0; part < parts.size(); ++part) read_part(part);
        } else {
            RunParts(parts.size(), read_part);
        }
        std::uint64_t frame_number = first;
        for (std::size_t part = 0; part < parts.size() && chain_goes_on; ++part) {
            const std::uint32_t start1 = sum1, start2 = sum2;
            ChecksumMatrix since_start = frame_matrix;
            for (const FrameFacts& frame : parts[part]) {
                const auto [carried1, carried2] = since_start.Apply(start1, start2);
                sum1 = carried1 + frame.from_zero1;
                sum2 = carried2 + frame.from_zero2;
                since_start = frame_matrix.Times(since_start);
                // Frames of an earlier generation of the log carry other
                // salts; once one breaks the chain, no later frame continues it.
                if (frame.page_number == 0 || frame.salt1 != header.salt1 || frame.salt2 != header.salt2 ||
                    frame.stored1 != sum1 || frame.stored2 != sum2) {
                    chain_goes_on = false;
                    break;
                }
                const std::uint64_t image_offset = kWalHeaderSize + frame_number * frame_size + kWalFrameHeaderSize;
                ++frame_number;
                chain.emplace_back(frame.page_number, image_offset);
                if (frame.commit_page_count == 0) continue;
                if (std::uint64_t{frame.commit_page_count} * header.page_size > max_database_bytes) {
                    chain_goes_on = false;
                    break;
                }
                committed = chain.size();
                commits.page_count = frame.commit_page_count;
            }
            // A part cut short by a failed read ends the log there.
            const PartRange range = PartOf(end - first, frames_per_part, part);
            if (parts[part].size() != range.end - range.first) chain_goes_on = false;
        }
    }
    chain.resize(committed);
    // Each page's newest image is its last in the log: sorted by page, then
    // by place, the last of each page's run.
    std::sort(chain.begin(), chain.end());
    for (std::size_t i = 0; i < chain.size(); ++i) {
        const bool last_of_page = i + 1 == chain.size() || chain[i + 1].first != chain[i].first;
        if (last_of_page && chain[i].first <= commits.page_count) commits.newest_images.push_back(chain[i]);
    }
    return commits;
}

bool WalIndex::Read(const ByteSource& wal, std::uint32_t page_size) {
    wal_ = &wal;
    commits_ = WalCommits{};
    if (!ReadWalHeader(wal, &header_) || header_.page_size != page_size) return false;
    commits_ = ReadWalCommits(wal, header_);
    return true;
}

namespace {

// The page size the database's header records; 0 when there is no header.
std::uint32_t HeaderPageSize(const ByteSource& database) {
    std::string bytes;
    if (!database.ReadAt(16, 2, &bytes)) return 0;
    const std::uint32_t size = Big16(bytes, 0);
    return size == 1 ? 65536 : size;
}

}  // namespace

WalCommits CommitsToReplay(const ByteSource& database, const ByteSource& wal, std::uint32_t* page_size) {
    WalHeader header;
    if (!ReadWalHeader(wal, &header)) return {};
    *page_size = header.page_size;
    WalCommits commits = ReadWalCommits(wal, header, database.size() + wal.size());
    if (database.size() > 0 && HeaderPageSize(database) != header.page_size) return {};
    return commits;
}

std::uint64_t WalIndex::frame_count() const {
    const std::uint64_t size = wal_ ? wal_->size() : 0;
    return size > kWalHeaderSize ? (size - kWalHeaderSize) / (kWalFrameHeaderSize + header_.page_size) : 0;
}

}  // namespace service::sqlite

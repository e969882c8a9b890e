// The write-ahead log of a stored database: its header, every frame, valid
// or not, the committed pages a replay writes into the database, and the
// database read with those pages laid over a file that holds none.
#include "service/byte_source.h"
#include "service/layered_database.h"
#include "service/sqlite_wal.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace {

// The commits as the frames' own chain says, one frame after the other:
// what the log read in parts side by side must join into.
service::sqlite::WalCommits CommitsFrameByFrame(const service::ByteSource& wal,
                                                const service::sqlite::WalHeader& header, std::uint64_t most_bytes) {
    service::sqlite::WalCommits commits;
    std::map<std::uint32_t, std::uint64_t> pending, newest;
    service::sqlite::ForEachWalFrame(wal, header, [&](const service::sqlite::WalFrame& frame) {
        if (!frame.in_chain) return false;
        pending[frame.page_number] = frame.image_offset;
        if (frame.commit_page_count == 0) return true;
        if (std::uint64_t{frame.commit_page_count} * header.page_size > most_bytes) return false;
        for (const auto& [page, offset] : pending) newest[page] = offset;
        pending.clear();
        commits.page_count = frame.commit_page_count;
        return true;
    });
    newest.erase(newest.upper_bound(commits.page_count), newest.end());
    commits.newest_images.assign(newest.begin(), newest.end());
    return commits;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const service::MemoryBytes wal(bytes);
    service::sqlite::WalHeader header;
    if (!service::sqlite::ReadWalHeader(wal, &header)) return 0;
    constexpr std::uint64_t kMostBytes = std::uint64_t{1} << 30;
    const service::sqlite::WalCommits expected = CommitsFrameByFrame(wal, header, kMostBytes);
    for (const std::uint64_t frames_per_part : {0, 1, 2, 3}) {
        const service::sqlite::WalCommits commits =
            service::sqlite::ReadWalCommits(wal, header, kMostBytes, frames_per_part);
        if (commits.page_count != expected.page_count || commits.newest_images != expected.newest_images) {
            __builtin_trap();
        }
    }

    const service::LayeredDatabase layered(std::make_unique<service::MemoryBytes>(std::string_view()),
                                           std::make_unique<service::MemoryBytes>(bytes));
    // Read as SQLite reads it: in pieces of an odd size, so that some cross
    // pages, then one byte past the end.
    std::string piece(1000, '\0');
    std::uint64_t at = 0;
    for (; at + piece.size() <= layered.size(); at += piece.size()) {
        if (!layered.Read(at, piece.size(), piece.data())) __builtin_trap();
    }
    if (layered.Read(layered.size(), 1, piece.data())) __builtin_trap();
    return 0;
}

/*
 * Streams a file's pages through want and visit callbacks, joining the wanted pages that lie close
 * together into one read of about a megabyte at most. The part functions turn a part index into a
 * page range with the parallel_parts helpers, then stream it with StreamPages, so threads can each
 * take one part.
 */
#include "service/page_stream.h"

#include "service/parallel_parts.h"

#include <algorithm>
#include <string>

namespace service::sqlite {

namespace {

// Large enough that reads cost little per byte, small enough to stay in cache.
constexpr std::uint64_t kChunkBytes = 1 << 20;

}  // namespace

void StreamPages(const ByteSource& file, std::uint32_t page_size, std::uint32_t first, std::uint32_t last,
                 const std::function<bool(std::uint32_t page_number)>& want,
                 const std::function<void(std::uint32_t page_number, std::string_view page)>& visit) {
    // For example, 4096-byte pages give 256 per chunk; a page larger than 1 MiB still gives 1.
    const std::uint32_t per_chunk = static_cast<std::uint32_t>(std::max<std::uint64_t>(1, kChunkBytes / page_size));
    std::string chunk;
    std::uint32_t page = first;
    // A first of 0 visits nothing, and until + 1 wrapping to 0 after the largest page number ends
    // the loop.
    while (page != 0 && page <= last) {
        if (!want(page)) {
            ++page;
            continue;
        }
        // Read from this wanted page up to the last wanted one in the chunk.
        std::uint32_t until = page;
        // Unwanted pages between wanted ones are read along with them, trailing ones are not:
        // wanting 5, 6 and 9 reads 5 to 9 and visits only those three.
        for (std::uint32_t next = page + 1; next <= last && next - page < per_chunk; ++next) {
            if (want(next)) until = next;
        }
        const std::uint32_t count = until - page + 1;
        // Pages are numbered from 1, so page N starts at (N - 1) * page_size; a failed read ends
        // the whole stream.
        if (!file.ReadAt(static_cast<std::uint64_t>(page - 1) * page_size, static_cast<std::size_t>(count) * page_size,
                         &chunk)) {
            return;
        }
        for (std::uint32_t i = 0; i < count; ++i) {
            // want is asked again here, so it has to answer as it did during the scan.
            if (want(page + i)) visit(page + i, std::string_view(chunk).substr(static_cast<std::size_t>(i) * page_size, page_size));
        }
        page = until + 1;
    }
}

std::size_t PagePartCount(std::uint32_t page_size, std::uint32_t last) {
    // For example, 4096-byte pages allow 2048 per part; with last 1000 and 8 threads each part
    // gets 125 pages, 8 parts.
    return PartCount(last, ItemsPerPart(last, kPartBytes / page_size));
}

void StreamPagePart(const ByteSource& file, std::uint32_t page_size, std::uint32_t last, std::size_t part,
                    const std::function<bool(std::uint32_t page_number)>& want,
                    const std::function<void(std::uint32_t page_number, std::string_view page)>& visit) {
    const PartRange range = PartOf(last, ItemsPerPart(last, kPartBytes / page_size), part);
    // A part index past the last yields an empty range and nothing is read.
    if (range.first == range.end) return;
    // The range holds zero-based items [first, end), which are pages first + 1 to end.
    StreamPages(file, page_size, static_cast<std::uint32_t>(range.first + 1), static_cast<std::uint32_t>(range.end),
                want, visit);
}

}  // namespace service::sqlite

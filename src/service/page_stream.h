// Reading a database file's pages in order, a few at a time, so that a pass
// over the whole file costs one sequential read and a fixed amount of memory.
#ifndef QUILLORY_SERVICE_PAGE_STREAM_H
#define QUILLORY_SERVICE_PAGE_STREAM_H

#include "service/byte_source.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

namespace service::sqlite {

// Visits pages `first` to `last` of `file` whose `want` is true, each as its
// `page_size` bytes. Runs of unwanted pages are not read.
void StreamPages(const ByteSource& file, std::uint32_t page_size, std::uint32_t first, std::uint32_t last,
                 const std::function<bool(std::uint32_t page_number)>& want,
                 const std::function<void(std::uint32_t page_number, std::string_view page)>& visit);

// Pages 1 to `last` in parts of a few megabytes (at least one per thread),
// for threads to stream side by side: how many parts, and the pages of one, streamed as above.
std::size_t PagePartCount(std::uint32_t page_size, std::uint32_t last);
void StreamPagePart(const ByteSource& file, std::uint32_t page_size, std::uint32_t last, std::size_t part,
                    const std::function<bool(std::uint32_t page_number)>& want,
                    const std::function<void(std::uint32_t page_number, std::string_view page)>& visit);

// The bytes of one part, of pages or of WAL frames: enough that a thread has
// much to do per part, few enough that two threads finish near together.
constexpr std::uint64_t kPartBytes = 8 << 20;

}  // namespace service::sqlite

#endif

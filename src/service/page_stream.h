// Reading a database file's pages in order, a few at a time, so that a pass
// over the whole file costs one sequential read and a fixed amount of memory.
#ifndef QUILLORY_SERVICE_PAGE_STREAM_H
#define QUILLORY_SERVICE_PAGE_STREAM_H

#include "service/byte_source.h"

#include <cstdint>
#include <functional>
#include <string_view>

namespace service::sqlite {

// Visits pages `first` to `last` of `file` whose `want` is true, each as its
// `page_size` bytes. Runs of unwanted pages are not read.
void StreamPages(const ByteSource& file, std::uint32_t page_size, std::uint32_t first, std::uint32_t last,
                 const std::function<bool(std::uint32_t page_number)>& want,
                 const std::function<void(std::uint32_t page_number, std::string_view page)>& visit);

}  // namespace service::sqlite

#endif

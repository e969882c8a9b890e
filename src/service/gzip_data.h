// Inflating gzip (or zlib) data held in a database column, with a bound on
// what it may grow to, so that a hostile blob cannot exhaust memory.
#ifndef QUILLORY_SERVICE_GZIP_DATA_H
#define QUILLORY_SERVICE_GZIP_DATA_H

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace service {

bool LooksGzipped(std::string_view data);

// The inflated bytes; empty when the data is not gzip or zlib, is cut short,
// is damaged, or would grow beyond `limit` bytes.
std::optional<std::string> Inflate(std::string_view data, std::size_t limit);

}  // namespace service

#endif

// Inflating gzip (or zlib) data held in a database column, with a bound on
// what it may grow to, so that a hostile blob cannot exhaust memory.
#ifndef QUILLORY_SERVICE_GZIP_DATA_H
#define QUILLORY_SERVICE_GZIP_DATA_H

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct libdeflate_decompressor;

namespace service {

bool LooksGzipped(std::string_view data);

// Inflates one stream after another. Keep one for a run of streams: it builds
// the decoding tables of deflate's fixed code once, and a note's body is
// usually small enough to be written with that code.
class Inflater {
public:
    Inflater();
    ~Inflater();
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    // The inflated bytes; empty when the data is not gzip or zlib, is cut
    // short, is damaged, or would grow beyond `limit` bytes.
    std::optional<std::string> Inflate(std::string_view data, std::size_t limit);

private:
    struct Free {
        void operator()(libdeflate_decompressor* decompressor) const;
    };
    std::unique_ptr<libdeflate_decompressor, Free> decompressor_;
};

// One stream, with an inflater of its own.
std::optional<std::string> Inflate(std::string_view data, std::size_t limit);

}  // namespace service

#endif

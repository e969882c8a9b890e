#include "service/gzip_data.h"

#include <zlib.h>

#include <climits>

namespace service {

bool LooksGzipped(std::string_view data) {
    return data.size() >= 2 && static_cast<unsigned char>(data[0]) == 0x1F &&
           static_cast<unsigned char>(data[1]) == 0x8B;
}

std::optional<std::string> Inflate(std::string_view data, std::size_t limit) {
    if (data.empty() || data.size() > UINT_MAX) return std::nullopt;
    z_stream stream{};
    // 32 added to the window bits: a gzip or a zlib header, whichever it is.
    if (inflateInit2(&stream, 15 + 32) != Z_OK) return std::nullopt;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    std::string out;
    char chunk[16384];
    int result = Z_OK;
    while (result == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof chunk;
        result = inflate(&stream, Z_NO_FLUSH);
        const std::size_t produced = sizeof chunk - stream.avail_out;
        if (out.size() + produced > limit) {
            result = Z_MEM_ERROR;
            break;
        }
        out.append(chunk, produced);
    }
    // A stream that is cut short ends in Z_BUF_ERROR: no progress without
    // more input.
    inflateEnd(&stream);
    if (result != Z_STREAM_END) return std::nullopt;
    return out;
}

}  // namespace service

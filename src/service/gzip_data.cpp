#include "service/gzip_data.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstdint>

namespace service {
namespace {

enum class Wrapper { kNone, kGzip, kZlib };

// A zlib header: deflate with a window of at most 32 KiB, and a check value
// that makes the first two bytes a multiple of 31.
bool LooksZlib(std::string_view data) {
    if (data.size() < 2) return false;
    const unsigned method = static_cast<unsigned char>(data[0]);
    const unsigned flags = static_cast<unsigned char>(data[1]);
    return (method & 0x0F) == 8 && (method >> 4) <= 7 && ((method << 8) | flags) % 31 == 0;
}

Wrapper WrapperOf(std::string_view data) {
    if (LooksGzipped(data)) return Wrapper::kGzip;
    if (LooksZlib(data)) return Wrapper::kZlib;
    return Wrapper::kNone;
}

// Deflate cannot grow data more than 1032 times, so no buffer need be larger
// than that, whatever a trailer claims.
constexpr std::size_t kLargestGrowth = 1032;

// The size to try first: what a gzip trailer gives when the data ends with
// one (it holds the size modulo 2^32), else four times the input; never more
// than the limit or than deflate can grow the data to.
std::size_t FirstGuess(std::string_view data, Wrapper wrapper, std::size_t limit) {
    std::size_t guess = data.size() * 4;
    if (wrapper == Wrapper::kGzip && data.size() >= 4) {
        const auto* end = reinterpret_cast<const unsigned char*>(data.data() + data.size());
        guess = static_cast<std::uint32_t>(end[-4]) | static_cast<std::uint32_t>(end[-3]) << 8 |
                static_cast<std::uint32_t>(end[-2]) << 16 | static_cast<std::uint32_t>(end[-1]) << 24;
    }
    const std::size_t most = data.size() > limit / kLargestGrowth ? limit : data.size() * kLargestGrowth + 64;
    return std::min({std::max<std::size_t>(guess, 64), most, limit});
}

}  // namespace

bool LooksGzipped(std::string_view data) {
    return data.size() >= 2 && static_cast<unsigned char>(data[0]) == 0x1F &&
           static_cast<unsigned char>(data[1]) == 0x8B;
}

Inflater::Inflater() : decompressor_(libdeflate_alloc_decompressor()) {}

Inflater::~Inflater() = default;

void Inflater::Free::operator()(libdeflate_decompressor* decompressor) const {
    libdeflate_free_decompressor(decompressor);
}

std::optional<std::string> Inflater::Inflate(std::string_view data, std::size_t limit) {
    const Wrapper wrapper = WrapperOf(data);
    if (wrapper == Wrapper::kNone || !decompressor_) return std::nullopt;
    // The whole stream is inflated into one buffer; a buffer found too small
    // is doubled, up to the limit, and the stream inflated again.
    std::string out;
    std::size_t capacity = FirstGuess(data, wrapper, limit);
    for (;;) {
        out.resize(capacity);
        std::size_t used = 0, produced = 0;
        const libdeflate_result result =
            wrapper == Wrapper::kGzip
                ? libdeflate_gzip_decompress_ex(decompressor_.get(), data.data(), data.size(), out.data(),
                                                out.size(), &used, &produced)
                : libdeflate_zlib_decompress_ex(decompressor_.get(), data.data(), data.size(), out.data(),
                                                out.size(), &used, &produced);
        if (result == LIBDEFLATE_SUCCESS) {
            out.resize(produced);
            return out;
        }
        if (result != LIBDEFLATE_INSUFFICIENT_SPACE || capacity >= limit) return std::nullopt;
        capacity = capacity > limit / 2 ? limit : capacity * 2;
    }
}

std::optional<std::string> Inflate(std::string_view data, std::size_t limit) {
    return Inflater().Inflate(data, limit);
}

}  // namespace service

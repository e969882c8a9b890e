// The screenshot PNG decoder walks chunks and inflates their image data
// into rows it unfilters in place: it must never read outside the bytes it
// was given (ASan checks exactly, on a copy of their own size), nor write
// outside the picture, whatever the header and the data claim.
#include "domain/png_pixels.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<unsigned char> bytes(data, data + size);
    DecodeSimplePng(bytes.data(), bytes.size());
    return 0;
}

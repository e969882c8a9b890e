// The thumbnails' JPEG reader walks markers, builds Huffman tables from
// counts the file gives, and skips coefficients through lookups: it must
// never read outside the bytes it was given (ASan checks exactly, on a copy
// of their own size), nor outside its tables or planes, whatever the
// headers and the entropy-coded data claim. A picture it makes has the
// size the frame header gives.
#include "domain/jpeg_eighth.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<unsigned char> bytes(data, data + size);
    const std::optional<RgbPixels> pixels = DecodeJpegEighth(bytes.data(), bytes.size());
    if (pixels && (pixels->width <= 0 || pixels->height <= 0 || !pixels->rgb)) std::abort();
    return 0;
}

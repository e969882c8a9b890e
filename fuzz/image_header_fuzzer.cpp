// The pixel sizes that image headers declare, read before any decoder sees
// a photo. Like the EXIF search, it must never read outside the bytes it was
// given, which ASan checks exactly on a copy of their own size.
#include "domain/image_header_size.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<unsigned char> bytes(data, data + size);
    const std::optional<ImageHeaderSize> header = ReadImageHeaderSize(bytes.data(), bytes.size());
    // The cap's arithmetic holds for any size a header can declare.
    if (header && MayDecode(header->width, header->height) && header->Pixels() > kMostImagePixels) std::abort();
    return 0;
}

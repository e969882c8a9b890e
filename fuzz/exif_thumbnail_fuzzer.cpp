// The search for the JPEG that a photo's EXIF block embeds. It must never
// read outside the bytes it was given, which ASan checks exactly because
// the input is copied into a buffer of its own size.
#include "domain/exif_thumbnail.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<unsigned char> jpeg(data, data + size);
    const auto [offset, length] = ExifThumbnail::Find(jpeg.data(), jpeg.size());
    if (length > size || offset > size - length) std::abort();  // a range outside the input
    return 0;
}

// The EXIF block that cameras put at the start of a JPEG, holding a smaller
// JPEG as its thumbnail. Plain bytes, no image library: the fuzz seeds use
// it as well as the tests.
#ifndef QUILLORY_TESTS_SUPPORT_EXIF_SEGMENT_H
#define QUILLORY_TESTS_SUPPORT_EXIF_SEGMENT_H

#include <cstdint>
#include <string>

// `jpeg` with an APP1 EXIF segment inserted after its start marker: IFD0
// empty, IFD1 pointing at `thumbnail` (a JPEG) stored right after it.
inline std::string WithExifThumbnail(const std::string& jpeg, const std::string& thumbnail,
                                     bool big_endian = false) {
    std::string tiff;
    auto u16 = [&](uint16_t v) {
        if (big_endian) tiff += {char(v >> 8), char(v & 0xFF)};
        else tiff += {char(v & 0xFF), char(v >> 8)};
    };
    auto u32 = [&](uint32_t v) {
        if (big_endian) { u16(uint16_t(v >> 16)); u16(uint16_t(v & 0xFFFF)); }
        else { u16(uint16_t(v & 0xFFFF)); u16(uint16_t(v >> 16)); }
    };
    tiff += big_endian ? std::string("MM\0*", 4) : std::string("II*\0", 4);
    u32(8);        // IFD0 at 8
    u16(0);        // no entries
    u32(14);       // IFD1 at 14
    u16(2);        // two entries
    const uint32_t thumbnail_at = 14 + 2 + 2 * 12 + 4;
    u16(0x0201); u16(4); u32(1); u32(thumbnail_at);
    u16(0x0202); u16(4); u32(1); u32(uint32_t(thumbnail.size()));
    u32(0);        // no IFD after IFD1
    tiff += thumbnail;

    const std::string body = std::string("Exif\0\0", 6) + tiff;
    const size_t length = body.size() + 2;
    std::string segment = {char(0xFF), char(0xE1), char(length >> 8), char(length & 0xFF)};
    return jpeg.substr(0, 2) + segment + body + jpeg.substr(2);
}

#endif

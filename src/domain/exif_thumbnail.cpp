#include "domain/exif_thumbnail.h"

#include "domain/tiff_reader.h"

#include <cstdint>
#include <cstring>
#include <optional>

namespace {

constexpr uint16_t kTagThumbnailOffset = 0x0201;
constexpr uint16_t kTagThumbnailLength = 0x0202;

std::pair<size_t, size_t> FindInTiff(const unsigned char* tiff, size_t size) {
    const std::optional<TiffReader> opened = TiffReader::Open(tiff, size);
    if (!opened) return {0, 0};
    const TiffReader& reader = *opened;

    uint32_t ifd0 = 0;
    uint16_t count = 0;
    if (!reader.U32(4, &ifd0) || !reader.U16(ifd0, &count)) return {0, 0};
    // The thumbnail is described by IFD1, which follows IFD0.
    uint32_t ifd1 = 0;
    if (!reader.U32(size_t{ifd0} + 2 + size_t{count} * 12, &ifd1) || ifd1 == 0 || ifd1 == ifd0)
        return {0, 0};
    if (!reader.U16(ifd1, &count)) return {0, 0};
    uint32_t offset = 0, length = 0;
    for (uint16_t i = 0; i < count; ++i) {
        const size_t entry = size_t{ifd1} + 2 + size_t{i} * 12;
        uint16_t tag = 0;
        if (!reader.U16(entry, &tag)) return {0, 0};
        if (tag == kTagThumbnailOffset) reader.EntryValue(entry, &offset);
        if (tag == kTagThumbnailLength) reader.EntryValue(entry, &length);
    }
    if (offset == 0 || length < 4 || offset > size || size - offset < length) return {0, 0};
    if (tiff[offset] != 0xFF || tiff[offset + 1] != 0xD8) return {0, 0};
    return {offset, length};
}

}  // namespace

std::pair<size_t, size_t> ExifThumbnail::Find(const unsigned char* jpeg, size_t size) {
    if (size < 4 || jpeg[0] != 0xFF || jpeg[1] != 0xD8) return {0, 0};
    size_t at = 2;
    // Walk the segments before the image data; EXIF is an APP1 segment.
    while (at + 4 <= size && jpeg[at] == 0xFF) {
        const unsigned char marker = jpeg[at + 1];
        if (marker == 0xDA || marker == 0xD9) break;  // image data or end
        const size_t length = size_t{jpeg[at + 2]} << 8 | jpeg[at + 3];
        if (length < 2 || size - at - 2 < length) break;
        const unsigned char* body = jpeg + at + 4;
        const size_t body_size = length - 2;
        if (marker == 0xE1 && body_size > 6 && !std::memcmp(body, "Exif\0\0", 6)) {
            const auto found = FindInTiff(body + 6, body_size - 6);
            if (found.second) return {found.first + (body + 6 - jpeg), found.second};
        }
        at += 2 + length;
    }
    return {0, 0};
}

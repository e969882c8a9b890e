/*
 * Reads the width and height an image declares, picking the format from the file's leading bytes.
 * JPEG, PNG, GIF and BMP are read here with the byte-order helpers, and any other bytes are handed
 * to a TiffReader over the first directory. Each read here is preceded by a size check. MayDecode
 * then judges such a size against the pixel cap.
 */
#include "domain/image_header_size.h"

#include "domain/tiff_reader.h"

#include <cstring>

namespace {

// Unsigned readers of two or four bytes; callers check first that the bytes lie within the data.
std::uint32_t BigEndian16(const unsigned char* at) { return std::uint32_t{at[0]} << 8 | at[1]; }
std::uint32_t BigEndian32(const unsigned char* at) { return BigEndian16(at) << 16 | BigEndian16(at + 2); }
std::uint32_t LittleEndian16(const unsigned char* at) { return std::uint32_t{at[1]} << 8 | at[0]; }
std::uint32_t LittleEndian32(const unsigned char* at) { return LittleEndian16(at + 2) << 16 | LittleEndian16(at); }

bool IsFrameHeader(unsigned char marker) {
    // SOF0 to SOF15, less DHT (C4), JPG (C8) and DAC (CC).
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Walks the segments after SOI. Each is FF, a marker and a big-endian length that counts itself
// but not the marker, so an APP0 of length 16 at offset 2 moves the walk to offset 20. Only a
// frame header gives a size; reaching the scan or the end first gives none.
std::optional<ImageHeaderSize> Jpeg(const unsigned char* data, size_t size) {
    size_t at = 2;
    while (at + 4 <= size) {
        if (data[at] != 0xFF) return std::nullopt;
        const unsigned char marker = data[at + 1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) return std::nullopt;  // image data or end, and no frame
        const size_t length = BigEndian16(data + at + 2);
        if (length < 2) return std::nullopt;
        if (IsFrameHeader(marker)) {
            // Length, precision, height, width.
            if (length < 7 || size - at < 9) return std::nullopt;
            // Height is at at + 5 and width at at + 7, hence the nine bytes checked.
            return ImageHeaderSize{BigEndian16(data + at + 7), BigEndian16(data + at + 5)};
        }
        at += 2 + length;
    }
    return std::nullopt;
}

std::optional<ImageHeaderSize> Bmp(const unsigned char* data, size_t size) {
    if (size < 26) return std::nullopt;
    // The DIB header's own size, at 14, tells its kind; 26 bytes cover the furthest read, the
    // height at 22 to 25.
    if (LittleEndian32(data + 14) == 12) {  // the old OS/2 header: 16-bit sizes
        return ImageHeaderSize{LittleEndian16(data + 18), LittleEndian16(data + 20)};
    }
    // Signed; a negative height means rows from the top down.
    const auto width = static_cast<std::int32_t>(LittleEndian32(data + 18));
    const auto height = static_cast<std::int32_t>(LittleEndian32(data + 22));
    const auto magnitude = [](std::int32_t value) {
        // Negated as unsigned, so INT32_MIN gives 2^31 without overflow, and -600 gives 600.
        return value < 0 ? std::uint32_t{0} - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    };
    return ImageHeaderSize{magnitude(width), magnitude(height)};
}

std::optional<ImageHeaderSize> Tiff(const unsigned char* data, size_t size) {
    constexpr std::uint16_t kImageWidth = 0x0100, kImageLength = 0x0101;
    const std::optional<TiffReader> reader = TiffReader::Open(data, size);
    // The 32-bit word at offset 4 points to the first directory; both width and length must be
    // found there.
    std::uint32_t ifd0 = 0, width = 0, height = 0;
    if (!reader || !reader->U32(4, &ifd0) || !reader->FindValue(ifd0, kImageWidth, &width) ||
        !reader->FindValue(ifd0, kImageLength, &height))
        return std::nullopt;
    return ImageHeaderSize{width, height};
}

}  // namespace

std::optional<ImageHeaderSize> ReadImageHeaderSize(const unsigned char* data, size_t size) {
    static const unsigned char kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // Formats are told apart by their leading bytes in this order; bytes matching none go to the
    // TIFF reader.
    if (size >= 4 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return Jpeg(data, size);
    if (size >= 24 && !std::memcmp(data, kPng, sizeof kPng) && !std::memcmp(data + 12, "IHDR", 4)) {
        // IHDR's data hold width then height, big-endian, at 16 and 20; the 24-byte check covers
        // both.
        return ImageHeaderSize{BigEndian32(data + 16), BigEndian32(data + 20)};
    }
    if (size >= 10 && (!std::memcmp(data, "GIF87a", 6) || !std::memcmp(data, "GIF89a", 6))) {
        // The logical screen's width and height, little-endian at 6 and 8.
        return ImageHeaderSize{LittleEndian16(data + 6), LittleEndian16(data + 8)};
    }
    if (size >= 2 && data[0] == 'B' && data[1] == 'M') return Bmp(data, size);
    return Tiff(data, size);
}

// 10000 x 10000 is exactly the cap and allowed; 10000 x 10001 is refused, as is a zero side.
bool MayDecode(std::uint64_t width, std::uint64_t height) {
    // Each side is at most 2^32, so the product cannot overflow.
    return width > 0 && height > 0 && width <= UINT32_MAX && height <= UINT32_MAX &&
           width * height <= kMostImagePixels;
}

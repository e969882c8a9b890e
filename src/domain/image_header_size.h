// The pixel size that an image file declares in its header, read before any
// decoder is given the file: a decoder allocates the whole picture first, so
// a file of a few hundred bytes claiming 40000 x 40000 pixels would cost
// gigabytes. Knows the formats a phone's photos come in besides HEIF (whose
// size libheif reads from its `ispe` box): JPEG (the frame header), PNG
// (IHDR), GIF (the logical screen), BMP and TIFF (the first directory, which
// is what a decoder reads).
#ifndef QUILLORY_DOMAIN_IMAGE_HEADER_SIZE_H
#define QUILLORY_DOMAIN_IMAGE_HEADER_SIZE_H

#include <cstddef>
#include <cstdint>
#include <optional>

struct ImageHeaderSize {
    std::uint32_t width = 0, height = 0;

    std::uint64_t Pixels() const { return std::uint64_t{width} * height; }
};

// Pictures beyond this are not decoded at all: twice a current phone's
// largest photos, and 300 MB once decoded.
constexpr std::uint64_t kMostImagePixels = 100'000'000;

// Empty when the bytes are of none of those formats or their header lies
// beyond them; reads nothing outside [data, data + size).
std::optional<ImageHeaderSize> ReadImageHeaderSize(const unsigned char* data, size_t size);

// Whether a picture of this size may be decoded: not empty, within the cap.
bool MayDecode(std::uint64_t width, std::uint64_t height);

#endif

// Decodes the PNGs a camera roll mostly holds, screenshots (eight bits a
// sample, RGB or opaque RGBA, not interlaced), with one inflate of the whole
// image data through libdeflate: about twice as fast as libpng over zlib,
// which spends most of a screenshot's time inflating. Any other PNG (a
// palette, sixteen bits, interlacing, transparency) and any file this
// decoder finds damaged is left to the general decoders, so what they would
// show or refuse stays the same. No wx: the fuzzer runs it bare.
#ifndef QUILLORY_DOMAIN_PNG_PIXELS_H
#define QUILLORY_DOMAIN_PNG_PIXELS_H

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <optional>

struct PngPixels {
    struct FreeDeleter {
        void operator()(unsigned char* bytes) const { std::free(bytes); }
    };
    // malloc'ed, as wxImage takes its pixels.
    using Plane = std::unique_ptr<unsigned char, FreeDeleter>;

    int width = 0, height = 0;
    Plane rgb;  // three bytes a pixel, rows top to bottom
};

// Empty when the bytes are no such PNG, declare more pixels than MayDecode
// allows, or do not hold exactly their whole image; reads nothing outside
// [data, data + size).
std::optional<PngPixels> DecodeSimplePng(const unsigned char* data, size_t size);

#endif

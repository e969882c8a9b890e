// Decodes the PNGs a camera roll mostly holds, screenshots (eight bits a
// sample, RGB or opaque RGBA, not interlaced), with one inflate of the whole
// image data through libdeflate: about twice as fast as libpng over zlib,
// which spends most of a screenshot's time inflating. Any other PNG (a
// palette, sixteen bits, interlacing, transparency) and any file this
// decoder finds damaged is left to the general decoders, so what they would
// show or refuse stays the same. No wx: the fuzzer runs it bare.
#ifndef QUILLORY_DOMAIN_PNG_PIXELS_H
#define QUILLORY_DOMAIN_PNG_PIXELS_H

#include "domain/rgb_pixels.h"

#include <cstddef>
#include <optional>

// Empty when the bytes are no such PNG, declare more pixels than MayDecode
// allows, or do not hold exactly their whole image; reads nothing outside
// [data, data + size).
std::optional<RgbPixels> DecodeSimplePng(const unsigned char* data, size_t size);

#endif

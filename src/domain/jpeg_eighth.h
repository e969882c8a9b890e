// Decodes a JPEG at an eighth of its width and height from each block's DC
// coefficient alone: the picture libjpeg-turbo makes at its 1/8 scale, whose
// brightness is exactly each block's mean. Nearly all of a photo's time
// there goes into its entropy-coded data, decoding every AC coefficient's
// symbol and value only to drop them; this reader skips each with one table
// lookup, often two at once, and takes about 60% of the time.
//
// Only what cameras write is read: baseline or extended Huffman-coded, eight
// bits a sample, one interleaved scan of YCbCr or a single grey component,
// with or without restart markers. Any other JPEG (progressive, arithmetic,
// CMYK, Adobe's colour transforms, separate scans) and any file this reader
// finds damaged or cut short is left to libjpeg-turbo, so what it would show
// or refuse stays the same. Where the chroma is subsampled (4:2:0, 4:2:2),
// libjpeg-turbo still draws some detail within each chroma block from its
// AC terms; here each block is one colour, of the same mean. No wx: the
// fuzzer runs it bare.
#ifndef QUILLORY_DOMAIN_JPEG_EIGHTH_H
#define QUILLORY_DOMAIN_JPEG_EIGHTH_H

#include "domain/rgb_pixels.h"

#include <cstddef>
#include <optional>

// ceil(width / 8) x ceil(height / 8) pixels, or empty when the bytes are no
// such JPEG or declare more pixels than MayDecode allows; reads nothing
// outside [data, data + size).
std::optional<RgbPixels> DecodeJpegEighth(const unsigned char* data, size_t size);

#endif

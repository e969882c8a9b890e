#include "domain/png_pixels.h"

#include "domain/image_header_size.h"

#include <libdeflate.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr size_t kChunkFrame = 12;  // length, type and CRC around a chunk's body
constexpr unsigned char kColourRgb = 2, kColourRgba = 6;
constexpr size_t kMostDeflateRatio = 1032;

std::uint32_t BigEndian32(const unsigned char* bytes) {
    return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 |
           std::uint32_t{bytes[2]} << 8 | bytes[3];
}

struct DecompressorDeleter {
    void operator()(libdeflate_decompressor* decompressor) const {
        libdeflate_free_decompressor(decompressor);
    }
};

struct Header {
    std::uint32_t width = 0, height = 0;
    size_t channels = 0;
};

// The IHDR chunk, which must come first, when it describes a picture this
// decoder handles.
std::optional<Header> ReadHeader(const unsigned char* data, size_t size) {
    if (size < sizeof kSignature + kChunkFrame + 13 ||
        std::memcmp(data, kSignature, sizeof kSignature) != 0)
        return std::nullopt;
    const unsigned char* chunk = data + sizeof kSignature;
    if (BigEndian32(chunk) != 13 || std::memcmp(chunk + 4, "IHDR", 4) != 0) return std::nullopt;
    const unsigned char* body = chunk + 8;
    Header header;
    header.width = BigEndian32(body);
    header.height = BigEndian32(body + 4);
    const unsigned char depth = body[8], colour = body[9];
    const bool standard = body[10] == 0 && body[11] == 0;  // deflate, the one filter method
    if (depth != 8 || (colour != kColourRgb && colour != kColourRgba) || !standard ||
        body[12] != 0 || !MayDecode(header.width, header.height))
        return std::nullopt;
    header.channels = colour == kColourRgb ? 3 : 4;
    return header;
}

// The IDAT chunks' bodies joined, up to IEND. Empty when a chunk runs past
// the bytes, IEND is missing, or a tRNS chunk makes a colour transparent.
std::vector<unsigned char> JoinImageData(const unsigned char* data, size_t size) {
    std::vector<unsigned char> joined;
    for (size_t at = sizeof kSignature;;) {
        if (size - at < kChunkFrame) return {};
        const std::uint32_t length = BigEndian32(data + at);
        if (length > size - at - kChunkFrame) return {};
        const unsigned char* type = data + at + 4;
        const unsigned char* body = data + at + 8;
        if (std::memcmp(type, "IDAT", 4) == 0)
            joined.insert(joined.end(), body, body + length);
        else if (std::memcmp(type, "tRNS", 4) == 0)
            return {};
        else if (std::memcmp(type, "IEND", 4) == 0)
            return joined;
        at += kChunkFrame + length;
    }
}

unsigned char Paeth(int left, int up, int up_left) {
    const int to_left = std::abs(up - up_left), to_up = std::abs(left - up_left);
    const int to_up_left = std::abs(left + up - 2 * up_left);
    if (to_left <= to_up && to_left <= to_up_left) return static_cast<unsigned char>(left);
    return static_cast<unsigned char>(to_up <= to_up_left ? up : up_left);
}

// Undoes one row's filter from `in` into `out`, given the row above
// (unfiltered; zeros above the first). `out` may start before `in` in the
// same buffer, never after it. False for an unknown filter.
bool Unfilter(unsigned char filter, const unsigned char* in, const unsigned char* above,
              unsigned char* out, size_t length, size_t pixel) {
    switch (filter) {
        case 0: std::memmove(out, in, length); return true;
        case 1:
            for (size_t i = 0; i < pixel; ++i) out[i] = in[i];
            for (size_t i = pixel; i < length; ++i) out[i] = in[i] + out[i - pixel];
            return true;
        case 2:
            for (size_t i = 0; i < length; ++i) out[i] = in[i] + above[i];
            return true;
        case 3:
            for (size_t i = 0; i < pixel; ++i) out[i] = in[i] + (above[i] >> 1);
            for (size_t i = pixel; i < length; ++i)
                out[i] = in[i] + ((out[i - pixel] + above[i]) >> 1);
            return true;
        case 4:
            for (size_t i = 0; i < pixel; ++i) out[i] = in[i] + above[i];
            for (size_t i = pixel; i < length; ++i)
                out[i] = in[i] + Paeth(out[i - pixel], above[i], above[i - pixel]);
            return true;
        default: return false;
    }
}

}  // namespace

std::optional<RgbPixels> DecodeSimplePng(const unsigned char* data, size_t size) {
    if (!data) return std::nullopt;
    const std::optional<Header> header = ReadHeader(data, size);
    if (!header) return std::nullopt;
    const std::vector<unsigned char> compressed = JoinImageData(data, size);
    if (compressed.empty()) return std::nullopt;

    // Each row starts with its filter's byte. MayDecode bounds the product.
    const size_t row = size_t{header->width} * header->channels;
    const size_t raw_size = (row + 1) * header->height;
    // Deflate shrinks by 1032 to 1 at best: data too short for the rows are
    // refused before their rows are allocated.
    if (compressed.size() < raw_size / kMostDeflateRatio) return std::nullopt;
    RgbPixels::Plane raw(static_cast<unsigned char*>(std::malloc(raw_size)));
    std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> decompressor(
        libdeflate_alloc_decompressor());
    // Without a place for the size it made, libdeflate fails unless the data
    // fill the rows exactly.
    if (!raw || !decompressor ||
        libdeflate_zlib_decompress(decompressor.get(), compressed.data(), compressed.size(),
                                   raw.get(), raw_size, nullptr) != LIBDEFLATE_SUCCESS)
        return std::nullopt;

    // The picture is made in place, each row moved left over the filtered
    // rows already read: a screenshot's second buffer of its size would cost
    // as much in page faults as its unfiltering. RGB rows are unfiltered
    // straight to their place; RGBA rows into two alternating rows, then
    // their colours moved, the alpha only checked to be opaque.
    const size_t rgb_row = size_t{header->width} * 3;
    const std::vector<unsigned char> zeros(row, 0);
    std::vector<unsigned char> rgba_rows(header->channels == 4 ? 2 * row : 0);
    for (size_t y = 0; y < header->height; ++y) {
        const unsigned char* in = raw.get() + y * (row + 1);
        unsigned char* rgb = raw.get() + y * rgb_row;
        unsigned char* out = header->channels == 3 ? rgb : rgba_rows.data() + (y % 2) * row;
        const unsigned char* above = y == 0 ? zeros.data()
                                     : header->channels == 3
                                         ? rgb - rgb_row
                                         : rgba_rows.data() + ((y + 1) % 2) * row;
        if (!Unfilter(in[0], in + 1, above, out, row, header->channels)) return std::nullopt;
        if (header->channels == 4) {
            unsigned char opaque = 0xFF;
            for (size_t x = 0; x < header->width; ++x) {
                std::memcpy(rgb + 3 * x, out + 4 * x, 3);
                opaque &= out[4 * x + 3];
            }
            // Transparency is the general decoders' to make a mask or alpha of.
            if (opaque != 0xFF) return std::nullopt;
        }
    }
    RgbPixels pixels;
    pixels.width = static_cast<int>(header->width);
    pixels.height = static_cast<int>(header->height);
    // Shrinking keeps the pixels where they are; failing, it keeps the buffer.
    unsigned char* picture = raw.release();
    if (void* shrunk = std::realloc(picture, rgb_row * header->height))
        picture = static_cast<unsigned char*>(shrunk);
    pixels.rgb.reset(picture);
    return pixels;
}

#include "sample_media.h"

#include "sample_random.h"

#include <libheif/heif.h>
#include <turbojpeg.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace sample {
namespace {

void PutBigEndian32(std::uint32_t value, std::string* out) {
    for (int shift = 24; shift >= 0; shift -= 8) out->push_back(static_cast<char>((value >> shift) & 0xFF));
}

void PutPngChunk(const char* type, const std::string& data, std::string* out) {
    PutBigEndian32(static_cast<std::uint32_t>(data.size()), out);
    const std::string typed = std::string(type, 4) + data;
    out->append(typed);
    PutBigEndian32(static_cast<std::uint32_t>(
                       crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()))),
                   out);
}

// An ISO base-media box: size, type, contents.
void PutBox(const char* type, const std::string& contents, std::string* out) {
    PutBigEndian32(static_cast<std::uint32_t>(contents.size() + 8), out);
    out->append(type, 4);
    out->append(contents);
}

std::string FileType(const char* major, std::initializer_list<const char*> compatible) {
    std::string contents(major, 4);
    PutBigEndian32(0, &contents);
    for (const char* brand : compatible) contents.append(brand, 4);
    std::string box;
    PutBox("ftyp", contents, &box);
    return box;
}

std::string Noise(std::uint64_t seed, std::size_t bytes) {
    SampleRandom random(seed);
    std::string data(bytes, '\0');
    for (char& c : data) c = static_cast<char>(random.Next() & 0xFF);
    return data;
}

heif_error WriteToString(heif_context*, const void* data, size_t size, void* target) {
    static_cast<std::string*>(target)->append(static_cast<const char*>(data), size);
    return heif_error{heif_error_Ok, heif_suberror_Unspecified, ""};
}

}  // namespace

RgbImage DrawPhoto(int width, int height, std::uint64_t seed) {
    RgbImage image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    SampleRandom random(seed);
    const int base[3] = {static_cast<int>(random.Below(256)), static_cast<int>(random.Below(256)),
                         static_cast<int>(random.Below(256))};
    // A sun and a horizon, placed by the seed.
    const int sun_x = static_cast<int>(random.Below(static_cast<std::uint64_t>(width)));
    const int sun_y = static_cast<int>(random.Below(static_cast<std::uint64_t>(std::max(1, height / 2))));
    const int radius = std::max(2, std::min(width, height) / 6);
    const int horizon = height / 2 + static_cast<int>(random.Below(static_cast<std::uint64_t>(std::max(1, height / 4))));
    unsigned char* pixel = image.pixels.data();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x, pixel += 3) {
            const int dx = x - sun_x, dy = y - sun_y;
            const bool sun = dx * dx + dy * dy <= radius * radius;
            const int grain = static_cast<int>(random.Below(16));
            for (int c = 0; c < 3; ++c) {
                int value = y < horizon ? base[c] / 2 + 120 * y / std::max(1, horizon)
                                        : base[(c + 1) % 3] / 3 + 60 * x / std::max(1, width);
                if (sun) value = c == 2 ? 90 : 250;
                pixel[c] = static_cast<unsigned char>(std::clamp(value + grain, 0, 255));
            }
        }
    }
    return image;
}

std::string EncodeJpeg(const RgbImage& image, int quality) {
    std::unique_ptr<void, int (*)(tjhandle)> compressor(tjInitCompress(), &tjDestroy);
    if (!compressor) throw std::runtime_error("cannot start the JPEG encoder");
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    if (tjCompress2(compressor.get(), image.pixels.data(), image.width, 0, image.height, TJPF_RGB, &buffer, &size,
                    TJSAMP_420, quality, 0) != 0) {
        tjFree(buffer);
        throw std::runtime_error("JPEG encoding failed");
    }
    std::string jpeg(reinterpret_cast<char*>(buffer), size);
    tjFree(buffer);
    return jpeg;
}

std::string EncodePng(const RgbImage& image) {
    std::string raw;
    const size_t row = static_cast<size_t>(image.width) * 3;
    for (int y = 0; y < image.height; ++y) {
        raw.push_back('\0');  // filter: none
        raw.append(reinterpret_cast<const char*>(image.pixels.data()) + row * static_cast<size_t>(y), row);
    }
    uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packed_size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(&packed[0]), &packed_size, reinterpret_cast<const Bytef*>(raw.data()),
                  static_cast<uLong>(raw.size()), 6) != Z_OK) {
        throw std::runtime_error("PNG encoding failed");
    }
    packed.resize(packed_size);
    std::string header;
    PutBigEndian32(static_cast<std::uint32_t>(image.width), &header);
    PutBigEndian32(static_cast<std::uint32_t>(image.height), &header);
    header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter set, no interlace
    std::string png("\x89PNG\r\n\x1a\n", 8);
    PutPngChunk("IHDR", header, &png);
    PutPngChunk("IDAT", packed, &png);
    PutPngChunk("IEND", std::string(), &png);
    return png;
}

std::string EncodeHeic(const RgbImage& image) {
    std::unique_ptr<heif_context, void (*)(heif_context*)> context(heif_context_alloc(), &heif_context_free);
    heif_encoder* encoder = nullptr;
    if (!context || heif_context_get_encoder_for_format(context.get(), heif_compression_HEVC, &encoder).code !=
                        heif_error_Ok) {
        return std::string();
    }
    std::unique_ptr<heif_encoder, void (*)(heif_encoder*)> encoder_owner(encoder, &heif_encoder_release);
    heif_encoder_set_lossy_quality(encoder, 50);
    heif_encoder_set_parameter(encoder, "preset", "ultrafast");
    heif_image* raw = nullptr;
    if (heif_image_create(image.width, image.height, heif_colorspace_RGB, heif_chroma_interleaved_RGB, &raw).code !=
        heif_error_Ok) {
        return std::string();
    }
    std::unique_ptr<heif_image, void (*)(const heif_image*)> raw_owner(raw, &heif_image_release);
    heif_image_add_plane(raw, heif_channel_interleaved, image.width, image.height, 8);
    int stride = 0;
    uint8_t* plane = heif_image_get_plane(raw, heif_channel_interleaved, &stride);
    const size_t row = static_cast<size_t>(image.width) * 3;
    for (int y = 0; y < image.height; ++y) {
        std::memcpy(plane + static_cast<size_t>(y) * static_cast<size_t>(stride),
                    image.pixels.data() + row * static_cast<size_t>(y), row);
    }
    heif_image_handle* handle = nullptr;
    if (heif_context_encode_image(context.get(), raw, encoder, nullptr, &handle).code != heif_error_Ok) {
        return std::string();
    }
    heif_image_handle_release(handle);
    std::string heic;
    heif_writer writer{1, &WriteToString};
    if (heif_context_write(context.get(), &writer, &heic).code != heif_error_Ok) return std::string();
    return heic;
}

std::string M4aLikeAudio(double seconds, std::uint64_t seed, std::size_t max_bytes) {
    // About 32 kbit/s, as speech is recorded.
    const auto wanted = static_cast<std::size_t>(std::max(1.0, seconds) * 4000);
    std::string file = FileType("M4A ", {"M4A ", "mp42", "isom"});
    PutBox("mdat", Noise(seed, std::min(wanted, max_bytes)), &file);
    return file;
}

std::string MovLikeVideo(std::uint64_t seed, std::size_t bytes) {
    std::string file = FileType("qt  ", {"qt  "});
    PutBox("mdat", Noise(seed, bytes), &file);
    return file;
}

}  // namespace sample

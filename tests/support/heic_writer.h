// Writes HEIC files for tests and benchmarks with libheif's HEVC encoder.
#ifndef QUILLORY_TESTS_SUPPORT_HEIC_WRITER_H
#define QUILLORY_TESTS_SUPPORT_HEIC_WRITER_H

#include <libheif/heif.h>
#include <wx/image.h>

#include <cstring>
#include <string>

// `image` as libheif's picture; the caller releases it.
inline heif_image* ToHeifImage(const wxImage& image) {
    heif_image* raw = nullptr;
    const int width = image.GetWidth(), height = image.GetHeight();
    heif_image_create(width, height, heif_colorspace_RGB, heif_chroma_interleaved_RGB, &raw);
    heif_image_add_plane(raw, heif_channel_interleaved, width, height, 8);
    int stride = 0;
    uint8_t* plane = heif_image_get_plane(raw, heif_channel_interleaved, &stride);
    for (int y = 0; y < height; ++y) {
        std::memcpy(plane + static_cast<size_t>(y) * stride,
                    image.GetData() + static_cast<size_t>(y) * width * 3, static_cast<size_t>(width) * 3);
    }
    return raw;
}

// Encodes `image` as HEIC at `path`, with an embedded thumbnail whose longer
// side is `thumbnail_size` when that is above 0. The thumbnail shows
// `thumbnail_picture` when given (so that a test can tell which was read),
// else the image. False when no HEVC encoder is available or writing fails.
inline bool WriteHeic(const wxImage& image, const std::string& path, int thumbnail_size = 0,
                      const wxImage* thumbnail_picture = nullptr) {
    heif_context* context = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    bool written = false;
    if (heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder).code ==
        heif_error_Ok) {
        heif_encoder_set_lossy_quality(encoder, 50);
        heif_encoder_set_parameter(encoder, "preset", "ultrafast");
        heif_image* raw = ToHeifImage(image);
        heif_image_handle* handle = nullptr;
        if (heif_context_encode_image(context, raw, encoder, nullptr, &handle).code ==
            heif_error_Ok) {
            if (thumbnail_size > 0) {
                heif_image* shown = thumbnail_picture ? ToHeifImage(*thumbnail_picture) : raw;
                heif_image_handle* thumbnail = nullptr;
                heif_context_encode_thumbnail(context, shown, handle, encoder, nullptr, thumbnail_size,
                                              &thumbnail);
                if (thumbnail) heif_image_handle_release(thumbnail);
                if (shown != raw) heif_image_release(shown);
            }
            written = heif_context_write_to_file(context, path.c_str()).code == heif_error_Ok;
            heif_image_handle_release(handle);
        }
        heif_image_release(raw);
        heif_encoder_release(encoder);
    }
    heif_context_free(context);
    return written;
}

#endif

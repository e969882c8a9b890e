#include "domain/heif_image_handler.h"

#include "domain/image_header_size.h"
#include "domain/thumbnail_image.h"

#include <libheif/heif.h>

#include <wx/stream.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

wxIMPLEMENT_DYNAMIC_CLASS(HeifImageHandler, wxImageHandler);

namespace {

struct ContextDeleter {
    void operator()(heif_context* context) const { heif_context_free(context); }
};
struct HandleDeleter {
    void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
};
struct ImageDeleter {
    void operator()(heif_image* image) const { heif_image_release(image); }
};
using HeifContext = std::unique_ptr<heif_context, ContextDeleter>;
using HeifHandle = std::unique_ptr<heif_image_handle, HandleDeleter>;
using HeifImage = std::unique_ptr<heif_image, ImageDeleter>;

// Whether the size that the image's `ispe` box declares may be decoded.
bool MayDecode(heif_image_handle* handle) {
    const int width = heif_image_handle_get_width(handle);
    const int height = heif_image_handle_get_height(handle);
    return width > 0 && height > 0 && ::MayDecode(std::uint64_t(width), std::uint64_t(height));
}

// The embedded thumbnail that covers the wanted size, or null.
HeifHandle UsableThumbnail(heif_image_handle* primary, int min_width, int min_height) {
    const int count = heif_image_handle_get_number_of_thumbnails(primary);
    if (count <= 0 || min_width <= 0 || min_height <= 0) return nullptr;
    std::vector<heif_item_id> ids(static_cast<size_t>(count));
    heif_image_handle_get_list_of_thumbnail_IDs(primary, ids.data(), count);
    HeifHandle best;
    for (heif_item_id id : ids) {
        heif_image_handle* raw = nullptr;
        if (heif_image_handle_get_thumbnail(primary, id, &raw).code != heif_error_Ok) continue;
        HeifHandle thumbnail(raw);
        if (heif_image_handle_get_width(raw) < min_width ||
            heif_image_handle_get_height(raw) < min_height || !MayDecode(raw))
            continue;
        if (!best || heif_image_handle_get_width(raw) < heif_image_handle_get_width(best.get()))
            best = std::move(thumbnail);
    }
    return best;
}

// Copies interleaved RGB rows into `out`, averaging each block of source
// pixels that one pixel of `out` stands for, so that a picture is brought
// down to a thumbnail without a second copy of its full size.
void ShrinkInto(const uint8_t* pixels, int stride, int width, int height, wxImage* out) {
    const int out_width = out->GetWidth(), out_height = out->GetHeight();
    unsigned char* target = out->GetData();
    std::vector<std::uint64_t> sums(static_cast<size_t>(out_width) * 3);
    std::vector<std::uint64_t> counts(static_cast<size_t>(out_width));
    for (int oy = 0; oy < out_height; ++oy) {
        const int y_begin = static_cast<int>(std::int64_t{oy} * height / out_height);
        const int y_end = std::max(y_begin + 1, static_cast<int>(std::int64_t{oy + 1} * height / out_height));
        std::fill(sums.begin(), sums.end(), 0);
        std::fill(counts.begin(), counts.end(), 0);
        for (int y = y_begin; y < y_end; ++y) {
            const uint8_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(stride);
            for (int x = 0; x < width; ++x) {
                const auto ox = static_cast<size_t>(std::int64_t{x} * out_width / width);
                for (size_t c = 0; c < 3; ++c) sums[ox * 3 + c] += row[static_cast<size_t>(x) * 3 + c];
                ++counts[ox];
            }
        }
        for (size_t ox = 0; ox < static_cast<size_t>(out_width); ++ox) {
            for (size_t c = 0; c < 3; ++c) {
                *target++ = static_cast<unsigned char>(counts[ox] ? sums[ox * 3 + c] / counts[ox] : 0);
            }
        }
    }
}

// The decoded picture, brought down to `wanted` when it is larger (one full
// copy in libheif's buffer, none in ours), else at its own size.
wxImage ToWxImage(heif_image_handle* handle, wxSize wanted = wxDefaultSize) {
    if (!MayDecode(handle)) return wxImage();
    heif_image* raw = nullptr;
    if (heif_decode_image(handle, &raw, heif_colorspace_RGB, heif_chroma_interleaved_RGB, nullptr)
            .code != heif_error_Ok)
        return wxImage();
    HeifImage decoded(raw);
    const int width = heif_image_get_width(raw, heif_channel_interleaved);
    const int height = heif_image_get_height(raw, heif_channel_interleaved);
    int stride = 0;
    const uint8_t* pixels = heif_image_get_plane_readonly(raw, heif_channel_interleaved, &stride);
    if (!pixels || width <= 0 || height <= 0 || stride < width * 3) return wxImage();
    if (wanted.x > 0 && wanted.y > 0 && wanted.x <= width && wanted.y <= height &&
        (wanted.x < width || wanted.y < height)) {
        wxImage shrunk(wanted.x, wanted.y, false);
        if (!shrunk.IsOk()) return wxImage();
        ShrinkInto(pixels, stride, width, height, &shrunk);
        return shrunk;
    }
    wxImage image(width, height, false);
    if (!image.IsOk()) return wxImage();
    unsigned char* out = image.GetData();
    for (int y = 0; y < height; ++y) {
        std::memcpy(out + static_cast<size_t>(y) * width * 3,
                    pixels + static_cast<size_t>(y) * stride, static_cast<size_t>(width) * 3);
    }
    return image;
}

}  // namespace

HeifImageHandler::HeifImageHandler() {
    SetName("HEIF file");
    SetExtension("heic");
    SetAltExtensions(wxArrayString(1, "heif"));
    SetType(kBitmapTypeHeif);
    SetMimeType("image/heic");
}

bool HeifImageHandler::IsHeif(const unsigned char* data, size_t size) {
    if (size < 12) return false;
    const heif_filetype_result type = heif_check_filetype(data, static_cast<int>(size));
    return type == heif_filetype_yes_supported || type == heif_filetype_maybe;
}

wxImage HeifImageHandler::Decode(const void* data, size_t size, wxSize (*fit)(int, int),
                                 wxSize* original) {
    HeifContext context(heif_context_alloc());
    if (!context ||
        heif_context_read_from_memory_without_copy(context.get(), data, size, nullptr).code !=
            heif_error_Ok)
        return wxImage();
    heif_image_handle* raw = nullptr;
    if (heif_context_get_primary_image_handle(context.get(), &raw).code != heif_error_Ok)
        return wxImage();
    HeifHandle primary(raw);
    const int width = heif_image_handle_get_width(raw);
    const int height = heif_image_handle_get_height(raw);
    if (original) *original = wxSize(width, height);
    if (!fit) return ToWxImage(primary.get());
    const wxSize wanted = fit(width, height);
    if (HeifHandle thumbnail = UsableThumbnail(raw, wanted.x, wanted.y)) {
        wxImage image = ToWxImage(thumbnail.get(), wanted);
        if (image.IsOk()) return image;
    }
    return ToWxImage(primary.get(), wanted);
}

bool HeifImageHandler::LoadFile(wxImage* image, wxInputStream& stream, bool, int) {
    std::vector<unsigned char> bytes;
    unsigned char buffer[64 * 1024];
    while (stream.CanRead() || stream.GetLastError() == wxSTREAM_NO_ERROR) {
        stream.Read(buffer, sizeof buffer);
        const size_t got = stream.LastRead();
        if (got == 0) break;
        // No photo is this large; a stream that goes on is not read to its end.
        if (bytes.size() + got > ThumbnailImage::kMostFileBytes) return false;
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    wxImage decoded = Decode(bytes.data(), bytes.size());
    if (!decoded.IsOk()) return false;
    *image = decoded;
    return true;
}

bool HeifImageHandler::DoCanRead(wxInputStream& stream) {
    unsigned char head[32];
    stream.Read(head, sizeof head);
    return IsHeif(head, stream.LastRead());
}

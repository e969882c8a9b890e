#include "domain/heif_image_handler.h"

#include <libheif/heif.h>

#include <wx/stream.h>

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
            heif_image_handle_get_height(raw) < min_height)
            continue;
        if (!best || heif_image_handle_get_width(raw) < heif_image_handle_get_width(best.get()))
            best = std::move(thumbnail);
    }
    return best;
}

wxImage ToWxImage(heif_image_handle* handle) {
    heif_image* raw = nullptr;
    if (heif_decode_image(handle, &raw, heif_colorspace_RGB, heif_chroma_interleaved_RGB, nullptr)
            .code != heif_error_Ok)
        return wxImage();
    HeifImage decoded(raw);
    const int width = heif_image_get_width(raw, heif_channel_interleaved);
    const int height = heif_image_get_height(raw, heif_channel_interleaved);
    int stride = 0;
    const uint8_t* pixels = heif_image_get_plane_readonly(raw, heif_channel_interleaved, &stride);
    if (!pixels || width <= 0 || height <= 0) return wxImage();
    wxImage image(width, height, false);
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
    if (fit) {
        const wxSize wanted = fit(width, height);
        if (HeifHandle thumbnail = UsableThumbnail(raw, wanted.x, wanted.y)) {
            wxImage image = ToWxImage(thumbnail.get());
            if (image.IsOk()) return image;
        }
    }
    return ToWxImage(primary.get());
}

bool HeifImageHandler::LoadFile(wxImage* image, wxInputStream& stream, bool, int) {
    std::vector<unsigned char> bytes;
    unsigned char buffer[64 * 1024];
    while (stream.CanRead() || stream.GetLastError() == wxSTREAM_NO_ERROR) {
        stream.Read(buffer, sizeof buffer);
        const size_t got = stream.LastRead();
        if (got == 0) break;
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

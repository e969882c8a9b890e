#include "domain/thumbnail_image.h"

#include "domain/heif_image_handler.h"
#include "tool/nk_tool.h"

#include <turbojpeg.h>
#include <wx/log.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

std::vector<unsigned char> ReadWholeFile(const wxString& path) {
    std::vector<unsigned char> bytes;
    UniqueFile file(NKfopen(path.utf8_str(), "rb"));
    if (!file) return bytes;
    unsigned char buffer[256 * 1024];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    return bytes;
}

bool IsJpeg(const std::vector<unsigned char>& bytes) {
    return bytes.size() > 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

struct TurboJpegDeleter {
    void operator()(void* handle) const { tjDestroy(handle); }
};

// Decodes at the smallest of libjpeg-turbo's scales that still covers the
// wanted size: a 12-megapixel photo then costs a 1/8-size decode.
wxImage DecodeJpegScaled(const std::vector<unsigned char>& bytes, wxSize (*fit)(int, int),
                         wxSize* original) {
    std::unique_ptr<void, TurboJpegDeleter> decoder(tjInitDecompress());
    if (!decoder) return wxImage();
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    if (tjDecompressHeader3(decoder.get(), bytes.data(), static_cast<unsigned long>(bytes.size()),
                            &width, &height, &subsampling, &colorspace) != 0 ||
        width <= 0 || height <= 0)
        return wxImage();
    *original = wxSize(width, height);
    const wxSize wanted = fit(width, height);

    int count = 0;
    const tjscalingfactor* factors = tjGetScalingFactors(&count);
    int scaled_width = width, scaled_height = height;
    for (int i = 0; i < count; ++i) {
        const int w = TJSCALED(width, factors[i]);
        const int h = TJSCALED(height, factors[i]);
        if (w >= wanted.x && h >= wanted.y && w * h < scaled_width * scaled_height) {
            scaled_width = w;
            scaled_height = h;
        }
    }
    // wxImage takes ownership of malloc'ed pixel data.
    auto* pixels = static_cast<unsigned char*>(
        std::malloc(static_cast<size_t>(scaled_width) * scaled_height * 3));
    if (!pixels) return wxImage();
    if (tjDecompress2(decoder.get(), bytes.data(), static_cast<unsigned long>(bytes.size()), pixels,
                      scaled_width, 0, scaled_height, TJPF_RGB, TJFLAG_FASTDCT) != 0 &&
        tjGetErrorCode(decoder.get()) == TJERR_FATAL) {
        std::free(pixels);
        return wxImage();
    }
    return wxImage(scaled_width, scaled_height, pixels);
}

}  // namespace

wxImage ThumbnailImage::Load(const wxString& path, wxSize (*fit)(int, int)) {
    const std::vector<unsigned char> bytes = ReadWholeFile(path);
    if (bytes.empty()) return wxImage();

    // The thumbnail's size follows the photo's own size, whatever size the
    // decoder actually produced.
    wxImage image;
    wxSize original;
    if (IsJpeg(bytes)) {
        image = DecodeJpegScaled(bytes, fit, &original);
    } else if (HeifImageHandler::IsHeif(bytes.data(), bytes.size())) {
        image = HeifImageHandler::Decode(bytes.data(), bytes.size(), fit, &original);
    }
    if (!image.IsOk()) {
        // Everything else (PNG, GIF, TIFF, CMYK JPEGs...) through wx's handlers.
        wxLogNull quiet;
        image.LoadFile(path, wxBITMAP_TYPE_ANY);
        original = image.IsOk() ? image.GetSize() : wxSize();
    }
    if (!image.IsOk()) return wxImage();
    const wxSize size = fit(original.x, original.y);
    if (size.x <= 0 || size.y <= 0) return wxImage();
    return image.Scale(size.x, size.y, wxIMAGE_QUALITY_NORMAL);
}

#include "domain/thumbnail_image.h"

#include "domain/exif_thumbnail.h"
#include "domain/heif_image_handler.h"
#include "domain/image_header_size.h"
#include "domain/jpeg_eighth.h"
#include "domain/png_pixels.h"
#include "tool/nk_tool.h"

#include <turbojpeg.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include <sys/stat.h>

namespace {

// Enough for the EXIF block (at most 64 KB) and the frame header after it.
constexpr size_t kHeadBytes = 128 * 1024;

// File names of videos: the camera roll holds them beside the photos, and
// none is read for a thumbnail.
const char* const kVideoExtensions[] = {"mov", "mp4", "m4v", "3gp", "avi", "mkv"};

void ReadMore(FILE* file, std::vector<unsigned char>* bytes, size_t limit) {
    unsigned char buffer[256 * 1024];
    while (bytes->size() < limit) {
        const size_t want = std::min(sizeof buffer, limit - bytes->size());
        const size_t got = std::fread(buffer, 1, want, file);
        if (got == 0) break;
        bytes->insert(bytes->end(), buffer, buffer + got);
    }
}

// Reads the rest of the file, up to the bound; false when it holds more.
bool ReadWhole(FILE* file, std::vector<unsigned char>* bytes) {
    ReadMore(file, bytes, ThumbnailImage::kMostFileBytes + 1);
    return bytes->size() <= ThumbnailImage::kMostFileBytes;
}

bool IsJpeg(const std::vector<unsigned char>& bytes) {
    return bytes.size() > 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

struct TurboJpegDeleter {
    void operator()(void* handle) const { tjDestroy(handle); }
};
using TurboJpeg = std::unique_ptr<void, TurboJpegDeleter>;

bool JpegSize(void* decoder, const unsigned char* data, size_t size, wxSize* out) {
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    if (tjDecompressHeader3(decoder, data, static_cast<unsigned long>(size), &width, &height,
                            &subsampling, &colorspace) != 0 ||
        !MayDecode(static_cast<std::uint64_t>(width < 0 ? 0 : width),
                   static_cast<std::uint64_t>(height < 0 ? 0 : height)))
        return false;
    *out = wxSize(width, height);
    return true;
}

std::uint64_t Area(wxSize size) { return std::uint64_t(size.x) * std::uint64_t(size.y); }

// Decodes at the smallest of libjpeg-turbo's scales that still covers
// `wanted`: a 12-megapixel photo then costs a 1/8-size decode.
wxImage DecodeJpeg(void* decoder, const unsigned char* data, size_t size, wxSize wanted) {
    wxSize full;
    if (!JpegSize(decoder, data, size, &full)) return wxImage();
    const wxSize scaled = ThumbnailImage::JpegDecodeSize(full, wanted);
    // At an eighth, the DC coefficients alone make the picture, read in
    // about 60% of libjpeg-turbo's time; the JPEGs that reader leaves go on.
    if (scaled == wxSize((full.x + 7) / 8, (full.y + 7) / 8)) {
        std::optional<RgbPixels> eighth = DecodeJpegEighth(data, size);
        if (eighth && wxSize(eighth->width, eighth->height) == scaled)
            return wxImage(eighth->width, eighth->height, eighth->rgb.release());
    }
    // wxImage takes ownership of malloc'ed pixel data.
    auto* pixels = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(scaled.x) * scaled.y * 3));
    if (!pixels) return wxImage();
    // A warning (a file cut short, say) still leaves a usable picture.
    if (tjDecompress2(decoder, data, static_cast<unsigned long>(size), pixels, scaled.x, 0, scaled.y,
                      TJPF_RGB, TJFLAG_FASTDCT) != 0 &&
        tjGetErrorCode(decoder) == TJERR_FATAL) {
        std::free(pixels);
        return wxImage();
    }
    return wxImage(scaled.x, scaled.y, pixels);
}

// The embedded EXIF thumbnail, when it is large enough and shows the same
// picture as the photo (same proportions), else an invalid image.
wxImage DecodeExifThumbnail(void* decoder, const std::vector<unsigned char>& head,
                            wxSize original, wxSize wanted) {
    const auto found = ExifThumbnail::Find(head.data(), head.size());
    if (found.second == 0) return wxImage();
    const unsigned char* data = head.data() + found.first;
    wxSize size;
    if (!JpegSize(decoder, data, found.second, &size) || size.x < wanted.x || size.y < wanted.y)
        return wxImage();
    const double ratio = double(size.x) / size.y;
    const double original_ratio = double(original.x) / original.y;
    if (std::fabs(ratio - original_ratio) > 0.03 * original_ratio) return wxImage();
    return DecodeJpeg(decoder, data, found.second, size);
}

// A PNG of the kind screenshots are, through the faster decoder; an invalid
// image for any other file.
wxImage DecodeScreenshotPng(const std::vector<unsigned char>& bytes) {
    std::optional<RgbPixels> pixels = DecodeSimplePng(bytes.data(), bytes.size());
    if (!pixels) return wxImage();
    return wxImage(pixels->width, pixels->height, pixels->rgb.release());
}

}  // namespace

// Only scales that shrink are considered; areas are 64-bit, so a picture
// too large for an int's product cannot make a larger scale look smaller.
wxSize ThumbnailImage::JpegDecodeSize(wxSize full, wxSize wanted) {
    int count = 0;
    const tjscalingfactor* factors = tjGetScalingFactors(&count);
    wxSize scaled = full;
    for (int i = 0; factors && i < count; ++i) {
        if (factors[i].num <= 0 || factors[i].num > factors[i].denom) continue;
        const wxSize candidate(TJSCALED(full.x, factors[i]), TJSCALED(full.y, factors[i]));
        if (candidate.x >= wanted.x && candidate.y >= wanted.y && Area(candidate) < Area(scaled))
            scaled = candidate;
    }
    return scaled;
}

wxImage ThumbnailImage::Load(const wxString& path, wxSize (*fit)(int, int)) {
    return Load(UniqueFile(NKfopen(path.utf8_str(), "rb")), fit);
}

bool ThumbnailImage::IsWorthOpening(const wxString& file_name, const wxString& path) {
    const wxString extension = file_name.AfterLast('.').Lower();
    if (file_name.Contains(".")) {
        for (const char* video : kVideoExtensions) {
            if (extension == video) return false;
        }
    }
    // The file's size on disk: an encrypted backup's file is as large as its
    // contents, and would be decrypted whole before any byte is looked at.
    struct stat status {};
    if (stat(path.utf8_str(), &status) != 0) return true;  // the load finds out
    return static_cast<std::uint64_t>(status.st_size) <= kMostFileBytes;
}

wxImage ThumbnailImage::Load(UniqueFile file, wxSize (*fit)(int, int)) {
    if (!file) return wxImage();
    struct stat status {};
    const bool sized = fstat(fileno(file.get()), &status) == 0 && S_ISREG(status.st_mode) && status.st_size >= 0;
    if (sized && static_cast<std::uint64_t>(status.st_size) > kMostFileBytes) return wxImage();
    std::vector<unsigned char> bytes;
    // Room for the whole file at once: a photo read in steps would otherwise
    // be copied again at every growth of the buffer. One byte more for
    // ReadWhole's look past the bound.
    if (sized) bytes.reserve(static_cast<size_t>(status.st_size) + 1);
    ReadMore(file.get(), &bytes, kHeadBytes);
    if (bytes.empty()) return wxImage();

    // The thumbnail's size follows the photo's own size, whatever size the
    // decoder actually produced. No decoder sees a picture whose header
    // declares more pixels than the cap, and none a file of another kind
    // (a video): their sizes are known before anything is decoded.
    wxImage image;
    wxSize original;
    if (IsJpeg(bytes)) {
        // The frame header may follow large metadata blocks.
        if (!ReadImageHeaderSize(bytes.data(), bytes.size()) && !ReadWhole(file.get(), &bytes)) return wxImage();
        TurboJpeg decoder(tjInitDecompress());
        if (decoder && JpegSize(decoder.get(), bytes.data(), bytes.size(), &original)) {
            const wxSize wanted = fit(original.x, original.y);
            image = DecodeExifThumbnail(decoder.get(), bytes, original, wanted);
            if (!image.IsOk() && ReadWhole(file.get(), &bytes))
                image = DecodeJpeg(decoder.get(), bytes.data(), bytes.size(), wanted);
        }
    } else if (HeifImageHandler::IsHeif(bytes.data(), bytes.size())) {
        if (ReadWhole(file.get(), &bytes))
            image = HeifImageHandler::Decode(bytes.data(), bytes.size(), fit, &original);
        if (!image.IsOk()) return wxImage();
    }
    if (!image.IsOk()) {
        // Everything else (PNG, GIF, TIFF, CMYK JPEGs...) through wx's
        // handlers, once its header has told a size within the cap.
        const std::optional<ImageHeaderSize> header = ReadImageHeaderSize(bytes.data(), bytes.size());
        if (!header || !MayDecode(header->width, header->height) || !ReadWhole(file.get(), &bytes))
            return wxImage();
        image = DecodeScreenshotPng(bytes);
        if (!image.IsOk()) {
            wxMemoryInputStream stream(bytes.data(), bytes.size());
            wxLogNull quiet;
            image.LoadFile(stream, wxBITMAP_TYPE_ANY);
        }
        original = image.IsOk() ? image.GetSize() : wxSize();
    }
    if (!image.IsOk()) return wxImage();
    const wxSize size = fit(original.x, original.y);
    if (size.x <= 0 || size.y <= 0) return wxImage();
    if (image.GetSize() == size) return image;
    return image.Scale(size.x, size.y, wxIMAGE_QUALITY_NORMAL);
}

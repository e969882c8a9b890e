// Reading a photo file into a thumbnail-sized image without decoding more
// than the thumbnail needs: JPEGs are decoded scaled down, HEIF files from
// their embedded thumbnail when it is large enough.
#ifndef QUILLORY_DOMAIN_THUMBNAIL_IMAGE_H
#define QUILLORY_DOMAIN_THUMBNAIL_IMAGE_H

#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/string.h>

#include "tool/nk_tool.h"

#include <cstdint>

class ThumbnailImage {
public:
    // No photo a phone takes comes near this; a larger file (a video, say)
    // is not read for a thumbnail.
    static constexpr std::uint64_t kMostFileBytes = 64ull << 20;

    virtual ~ThumbnailImage() = default;

    // Whether a thumbnail is to be looked for at all, before the file is
    // opened: not for a video, nor for a file beyond kMostFileBytes.
    static bool IsWorthOpening(const wxString& file_name, const wxString& path);

    // The image in `file` scaled to fit(original size); an invalid image when
    // it cannot be read. Safe on worker threads.
    static wxImage Load(UniqueFile file, wxSize (*fit)(int width, int height));
    // The same for a file on disk.
    static wxImage Load(const wxString& path, wxSize (*fit)(int width, int height));

    // The size a JPEG of `full` size is decoded at for a thumbnail of
    // `wanted` size: the smallest of libjpeg-turbo's scales (1/8, 1/4...)
    // that still fills it, else `full`.
    static wxSize JpegDecodeSize(wxSize full, wxSize wanted);
};

#endif

// Lets wxImage read HEIC/HEIF files, the format of most photos taken by
// current iPhones, like any other image type.
#ifndef QUILLORY_DOMAIN_HEIF_IMAGE_HANDLER_H
#define QUILLORY_DOMAIN_HEIF_IMAGE_HANDLER_H

#include <wx/image.h>

#include <cstddef>

// wx has no type number for HEIF; this one is ours.
constexpr wxBitmapType kBitmapTypeHeif = static_cast<wxBitmapType>(wxBITMAP_TYPE_MAX + 1);

class HeifImageHandler : public wxImageHandler {
public:
    HeifImageHandler();

    bool LoadFile(wxImage* image, wxInputStream& stream, bool verbose = true,
                  int index = -1) override;

    // Whether the bytes start like a HEIF file.
    static bool IsHeif(const unsigned char* data, size_t size);
    // Decodes the primary image of a HEIF file held in memory. With `fit`,
    // which maps the image's size to the size wanted, an embedded thumbnail
    // at least that large is decoded instead, which is far cheaper. The
    // primary image's size goes to `original` when given.
    static wxImage Decode(const void* data, size_t size, wxSize (*fit)(int, int) = nullptr,
                          wxSize* original = nullptr);

protected:
    bool DoCanRead(wxInputStream& stream) override;

private:
    wxDECLARE_DYNAMIC_CLASS(HeifImageHandler);
};

#endif

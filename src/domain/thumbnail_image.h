// Reading a photo file into a thumbnail-sized image without decoding more
// than the thumbnail needs: JPEGs are decoded scaled down, HEIF files from
// their embedded thumbnail when it is large enough.
#ifndef QUILLORY_DOMAIN_THUMBNAIL_IMAGE_H
#define QUILLORY_DOMAIN_THUMBNAIL_IMAGE_H

#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/string.h>

#include "tool/nk_tool.h"

class ThumbnailImage {
public:
    virtual ~ThumbnailImage() = default;

    // The image in `file` scaled to fit(original size); an invalid image when
    // it cannot be read. Safe on worker threads.
    static wxImage Load(UniqueFile file, wxSize (*fit)(int width, int height));
    // The same for a file on disk.
    static wxImage Load(const wxString& path, wxSize (*fit)(int width, int height));
};

#endif

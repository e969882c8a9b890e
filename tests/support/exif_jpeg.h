// JPEG files with an EXIF block holding an embedded thumbnail, as cameras
// write them, for tests and benchmarks.
#ifndef QUILLORY_TESTS_SUPPORT_EXIF_JPEG_H
#define QUILLORY_TESTS_SUPPORT_EXIF_JPEG_H

#include "exif_segment.h"

#include <wx/image.h>
#include <wx/mstream.h>

#include <string>

inline std::string EncodeJpeg(const wxImage& image) {
    wxMemoryOutputStream out;
    wxImage copy = image;
    copy.SaveFile(out, wxBITMAP_TYPE_JPEG);
    std::string bytes(out.GetLength(), '\0');
    out.CopyTo(&bytes[0], bytes.size());
    return bytes;
}

#endif

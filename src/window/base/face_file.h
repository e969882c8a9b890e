// The face description (Themes/face.xml): positions, sizes, colours and font
// sizes of the main windows, read once at start-up into a process-wide map
// from element path ("/face/toolwindow/home-button") to four integers.
#ifndef QUILLORY_WINDOW_BASE_FACE_FILE_H
#define QUILLORY_WINDOW_BASE_FACE_FILE_H

#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include <cstdint>
#include <map>
#include <string>

// Four integers from the attributes of one face element. Depending on the
// path they are a rectangle, a colour (red = x, green = y, blue = width) or a
// font (point size = height). Fields the element does not set stay 0.
struct FaceRect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;

    wxPoint Position() const { return wxPoint(x, y); }
    wxSize Size() const { return wxSize(width, height); }
    wxRect Rect() const { return wxRect(x, y, width, height); }
    wxColour Colour() const;
};

// Face path -> rectangle. Filled once during start-up, read-only afterwards.
// The map holds the rectangles themselves: entries are never removed, so a
// pointer from GetFaceRect stays valid for the whole run, also when a later
// element with the same path overwrites the values.
extern std::map<std::wstring, FaceRect> g_faceRects;

// Reads a face file into g_faceRects, in 1024-byte chunks. Returns -1 when the
// file cannot be opened, 0 otherwise. A syntax error is reported on standard
// error as "<error> at line <n> -><path>"; the entries read before it stay.
int LoadFaceFile(const wxString& path);

// The rectangle stored for a face path; null when the face file has none.
const FaceRect* GetFaceRect(const wxString& path);

// The rectangle for a path, all zeros when the face file has none: windows
// laid out from an incomplete face file come out misplaced, not crashed.
inline FaceRect FaceRectOrEmpty(const wxString& path) {
    const FaceRect* rect = GetFaceRect(path);
    return rect ? *rect : FaceRect();
}

#endif

// Breaks a message's text into the lines of a bubble: line breaks kept,
// words kept whole where they fit, a word wider than a line broken.
#ifndef QUILLORY_WINDOW_CONTENT_MESSAGE_WRAP_H
#define QUILLORY_WINDOW_CONTENT_MESSAGE_WRAP_H

#include <wx/arrstr.h>
#include <wx/dynarray.h>
#include <wx/string.h>

#include <functional>

// For a text, the width of each of its prefixes: element i is the width of
// the first i + 1 characters (what wxDC::GetPartialTextExtents reports).
using PartialExtents = std::function<wxArrayInt(const wxString& text)>;

// The lines of `text` at most `width` wide (a single character wider than
// the line still gets a line of its own). Runs in time linear in the text,
// so a message of 100 KB lays out at once.
wxArrayString WrapText(const wxString& text, int width, const PartialExtents& extents);

#endif

// Wraps message texts into the lines of a bubble as a device context really
// draws them, and measures the height of their lines.
//
// On GTK, wxDC::GetPartialTextExtents gives one width per glyph cluster, in
// visual order, and pads the rest with the total: after a ligature ("fi",
// "ff"), a combining accent or an emoji sequence every later width belongs
// to a later character, and right-to-left text comes out reversed. Lines
// wrapped with those widths run out of their bubble. Where the toolkit's
// widths cannot be trusted, they are built from words measured whole:
// shaping never crosses a blank, so the width up to the end of each word and
// of each run of blanks is exact.
#ifndef QUILLORY_WINDOW_CONTENT_DRAWN_TEXT_WRAPPER_H
#define QUILLORY_WINDOW_CONTENT_DRAWN_TEXT_WRAPPER_H

#include <wx/arrstr.h>
#include <wx/dynarray.h>
#include <wx/hashmap.h>
#include <wx/string.h>

#include <unordered_map>

class wxDC;

struct WrappedText {
    wxArrayString lines;
    int line_height = 0;  // the height of one line of the text, as drawn
};

class DrawnTextWrapper {
public:
    // Measures with the font selected into dc; lines are at most width wide.
    DrawnTextWrapper(wxDC& dc, int width);

    // The lines of a text (line breaks of any platform kept, words whole
    // where they fit, words wider than a line broken) and its line height:
    // the height of the whole text set on one line, so that a line is tall
    // enough for every font the text needs.
    WrappedText Wrap(const wxString& text);

    // For WrapText: element i is the width of the first i + 1 characters of
    // a paragraph, exact at every end of a word or of a run of blanks. Inside
    // a word that fits on a line the widths are spread evenly (only its end
    // decides where the line breaks); inside a wider word each character is
    // measured.
    wxArrayInt PartialExtents(const wxString& paragraph);

    // Whether the text holds right-to-left characters or marks, which the
    // toolkit's widths would give in visual order.
    static bool HasRightToLeft(const wxString& text);

private:
    // The toolkit's widths when they belong one to one to the characters;
    // empty otherwise.
    wxArrayInt ToolkitWidths(const wxString& text);
    int Width(const wxString& token);
    void AppendWordWidths(const wxString& word, int before, wxArrayInt* widths);
    void MeasurePlainText();

    wxDC& dc_;
    int width_;
    // Printable ASCII comes from the font itself, which every usable font
    // covers: its line height and widest character are measured once.
    int plain_height_ = 0;
    int plain_widest_ = 0;
    // Conversations repeat their words: each distinct word is measured once.
    std::unordered_map<wxString, int, wxStringHash, wxStringEqual> token_widths_;
};

#endif

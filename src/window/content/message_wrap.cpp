#include "window/content/message_wrap.h"

namespace {

bool IsBlank(wxUniChar c) { return c == ' ' || c == '\t'; }

void WrapParagraph(const wxString& paragraph, int width, const PartialExtents& extents,
                   wxArrayString* lines) {
    const size_t length = paragraph.length();
    if (length == 0) {
        lines->Add(wxString());
        return;
    }
    const wxArrayInt widths = extents(paragraph);
    if (widths.size() != length) {  // a measure that failed: keep the paragraph whole
        lines->Add(paragraph);
        return;
    }
    auto width_before = [&](size_t i) { return i == 0 ? 0 : widths[i - 1]; };

    size_t start = 0;
    while (start < length) {
        const int base = width_before(start);
        size_t end = start;
        while (end < length && widths[end] - base <= width) ++end;
        size_t next = end;
        if (end == start) {
            next = end = start + 1;  // one character wider than the line
        } else if (end < length && !IsBlank(paragraph[end])) {
            // The line ends inside a word: go back to the last blank, if the
            // line has one, so the word moves whole to the next line.
            size_t blank = end;
            while (blank > start && !IsBlank(paragraph[blank - 1])) --blank;
            if (blank > start) next = end = blank;
        }
        wxString line = paragraph.Mid(start, end - start);
        line.Trim(true);
        lines->Add(line);
        start = next;
        while (start < length && IsBlank(paragraph[start])) ++start;
    }
}

}  // namespace

wxArrayString WrapText(const wxString& text, int width, const PartialExtents& extents) {
    wxArrayString lines;
    size_t start = 0;
    for (;;) {
        const size_t newline = text.find('\n', start);
        wxString paragraph = text.Mid(start, newline == wxString::npos ? wxString::npos : newline - start);
        if (paragraph.EndsWith("\r")) paragraph.RemoveLast();
        WrapParagraph(paragraph, width, extents, &lines);
        if (newline == wxString::npos) break;
        start = newline + 1;
    }
    return lines;
}

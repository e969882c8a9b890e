#include "window/content/drawn_text_wrapper.h"

#include "window/content/message_wrap.h"

#include <wx/dc.h>

#include <algorithm>
#include <cstdint>

namespace {

// WrapText breaks lines at these.
bool IsBlank(wxUniChar c) { return c == ' ' || c == '\t'; }

bool IsRightToLeft(std::uint32_t c) {
    return (c >= 0x0590 && c <= 0x08FF) ||    // Hebrew, Arabic, Syriac, Thaana, N'Ko and more
           (c >= 0xFB1D && c <= 0xFDFF) ||    // Hebrew and Arabic presentation forms
           (c >= 0xFE70 && c <= 0xFEFF) ||    // Arabic presentation forms B
           (c >= 0x10800 && c <= 0x10FFF) ||  // historic right-to-left scripts
           (c >= 0x1E800 && c <= 0x1EFFF) ||  // Mende Kikakui, Adlam, Arabic symbols
           c == 0x200F || c == 0x202B || c == 0x202E || c == 0x2067;  // marks and embeddings
}

// Pairs that every common font joins into one glyph: the toolkit's widths
// would come out shifted, so there is no point in asking for them.
bool HasLatinLigature(const wxString& text) {
    for (size_t i = 0; i + 1 < text.length(); ++i) {
        if (text[i] != 'f') continue;
        const wxUniChar next = text[i + 1];
        if (next == 'f' || next == 'i' || next == 'l') return true;
    }
    return false;
}

bool IsPrintableAscii(wxUniChar c) { return c >= 0x20 && c < 0x7F; }

// Printable ASCII and line breaks only.
bool IsPlain(const wxString& text) {
    for (wxUniChar c : text) {
        if (!IsPrintableAscii(c) && c != '\n') return false;
    }
    return true;
}

// Inside words wider than a line, characters are measured from a fresh start
// every this many characters: measuring each prefix from the word's start
// would take time quadratic in the word.
constexpr size_t kMeasuredRun = 32;

// (a * i) / n without overflow, for widths spread over n characters.
int Share(int a, size_t i, size_t n) {
    return static_cast<int>(static_cast<std::int64_t>(a) * static_cast<std::int64_t>(i) /
                            static_cast<std::int64_t>(n));
}

}  // namespace

DrawnTextWrapper::DrawnTextWrapper(wxDC& dc, int width) : dc_(dc), width_(width) {}

bool DrawnTextWrapper::HasRightToLeft(const wxString& text) {
    for (wxUniChar c : text) {
        if (IsRightToLeft(c.GetValue())) return true;
    }
    return false;
}

void DrawnTextWrapper::MeasurePlainText() {
    if (plain_height_ > 0) return;
    wxString all;
    for (int c = 0x20; c < 0x7F; ++c) {
        all += wxUniChar(c);
        plain_widest_ = std::max(plain_widest_, dc_.GetTextExtent(wxString(wxUniChar(c))).GetWidth());
    }
    plain_height_ = dc_.GetTextExtent(all).GetHeight();
}

WrappedText DrawnTextWrapper::Wrap(const wxString& message) {
    wxString text = message;
    if (text.find('\r') != wxString::npos) {
        text.Replace("\r\n", "\n");
        text.Replace("\r", "\n");
    }
    const bool has_breaks = text.find('\n') != wxString::npos;

    WrappedText wrapped;
    bool fits = false;
    if (IsPlain(text)) {
        // Most messages: the height is known, and a short one fits without
        // being measured (a pixel of slack per character for rounding).
        MeasurePlainText();
        wrapped.line_height = plain_height_;
        fits = !has_breaks &&
               static_cast<std::int64_t>(text.length()) * (plain_widest_ + 1) <= width_;
    } else {
        // Set on one line: a line break would add a line's height.
        wxString one_line = text;
        one_line.Replace("\n", " ");
        const wxSize extent = dc_.GetTextExtent(one_line);
        wrapped.line_height = extent.GetHeight();
        fits = !has_breaks && extent.GetWidth() <= width_;
    }
    if (fits) {
        wrapped.lines.Add(text);
    } else {
        wrapped.lines = WrapText(text, width_,
                                 [this](const wxString& paragraph) { return PartialExtents(paragraph); });
    }
    return wrapped;
}

wxArrayInt DrawnTextWrapper::ToolkitWidths(const wxString& text) {
    wxArrayInt widths;
    if (HasRightToLeft(text) || HasLatinLigature(text)) return widths;
    dc_.GetPartialTextExtents(text, widths);
    // Fewer clusters than characters leave the last widths repeating the
    // total. (A last character of no width looks the same; it only costs
    // the slower way.)
    const size_t length = text.length();
    if (widths.size() != length || (length >= 2 && widths[length - 1] == widths[length - 2]))
        widths.clear();
    return widths;
}

int DrawnTextWrapper::Width(const wxString& token) {
    const auto known = token_widths_.find(token);
    if (known != token_widths_.end()) return known->second;
    const int width = dc_.GetTextExtent(token).GetWidth();
    token_widths_.emplace(token, width);
    return width;
}

wxArrayInt DrawnTextWrapper::PartialExtents(const wxString& paragraph) {
    wxArrayInt widths = ToolkitWidths(paragraph);
    if (!widths.empty() || paragraph.empty()) return widths;

    widths.reserve(paragraph.length());
    int before = 0;
    size_t start = 0;
    while (start < paragraph.length()) {
        const bool blank = IsBlank(paragraph[start]);
        size_t end = start;
        while (end < paragraph.length() && IsBlank(paragraph[end]) == blank) ++end;
        const wxString token = paragraph.Mid(start, end - start);
        if (blank) {
            const int width = Width(token);
            for (size_t i = 1; i <= token.length(); ++i) widths.Add(before + Share(width, i, token.length()));
            before += width;
        } else {
            AppendWordWidths(token, before, &widths);
            before = widths.Last();
        }
        start = end;
    }
    return widths;
}

void DrawnTextWrapper::AppendWordWidths(const wxString& word, int before, wxArrayInt* widths) {
    const int width = Width(word);
    const size_t length = word.length();
    if (width <= width_) {
        // The word moves to the next line whole, so only its end counts.
        for (size_t i = 1; i <= length; ++i) widths->Add(before + Share(width, i, length));
        return;
    }
    // A word wider than a line is broken between characters.
    const wxArrayInt own = ToolkitWidths(word);
    if (!own.empty()) {
        for (int w : own) widths->Add(before + w);
        return;
    }
    int run_before = before;
    size_t run_start = 0;
    for (size_t i = 0; i < length; ++i) {
        if (i - run_start == kMeasuredRun) {
            run_before = widths->Last();
            run_start = i;
        }
        widths->Add(run_before + dc_.GetTextExtent(word.Mid(run_start, i + 1 - run_start)).GetWidth());
    }
}

#include "window/content/attachment_chip.h"

#include "app/file_util.h"
#include "domain/kind_obj.h"

#include <wx/dc.h>
#include <wx/font.h>
#include <wx/translation.h>

#include <algorithm>

namespace {

constexpr int kPadding = 6;
constexpr int kIconSize = 28;
constexpr int kRadius = 8;

struct IconLook {
    AttachmentKind kind;
    wxColour colour;
    const wchar_t* glyph;  // in every common font
};

const IconLook kIcons[] = {
    {AttachmentKind::kImage, wxColour(59, 130, 96), L"\u25A3"},        // ▣
    {AttachmentKind::kVoice, wxColour(214, 96, 40), L"\u266A"},        // ♪
    {AttachmentKind::kVideo, wxColour(122, 72, 176), L"\u25B6"},       // ▶
    {AttachmentKind::kPdf, wxColour(196, 48, 48), L"PDF"},
    {AttachmentKind::kContactCard, wxColour(59, 110, 158), L"\u263A"}, // ☺
    {AttachmentKind::kOther, wxColour(102, 112, 133), L"\u2261"},      // ≡
};

const wxColour kMissingColour(152, 162, 179);
const wxColour kChipColour(255, 255, 255);
const wxColour kChipBorder(208, 213, 221);
const wxColour kNameColour(29, 35, 48);
const wxColour kDetailColour(102, 112, 133);

const IconLook& LookOf(AttachmentKind kind) {
    for (const IconLook& look : kIcons) {
        if (look.kind == kind) return look;
    }
    return kIcons[sizeof kIcons / sizeof kIcons[0] - 1];
}

// The text cut with an ellipsis to `width`.
wxString Fitted(wxDC& dc, const wxString& text, int width) {
    if (dc.GetTextExtent(text).GetWidth() <= width) return text;
    const wxString ellipsis(L"\u2026");
    wxString cut = text;
    while (!cut.empty() && dc.GetTextExtent(cut + ellipsis).GetWidth() > width) cut.RemoveLast();
    return cut + ellipsis;
}

}  // namespace

bool AttachmentChip::IsMissing(const MessageAttachment& attachment) {
    return attachment.path.empty();
}

wxString AttachmentChip::DetailText(const MessageAttachment& attachment) {
    if (IsMissing(attachment)) return _("Not in the backup");
    return FileUtil::FormatSize(attachment.size);
}

void AttachmentChip::Draw(wxDC& dc, const wxRect& rect, AttachmentKind kind,
                          const MessageAttachment& attachment) {
    const bool missing = IsMissing(attachment);
    // What is drawn after the chip keeps its own colours and font.
    const wxDCTextColourChanger keep_text(dc, dc.GetTextForeground());
    const wxDCFontChanger keep_font(dc, dc.GetFont());
    const wxDCPenChanger keep_pen(dc, wxPen(kChipBorder));
    const wxDCBrushChanger keep_brush(dc, wxBrush(kChipColour));
    dc.SetBrush(wxBrush(kChipColour));
    dc.DrawRoundedRectangle(rect, kRadius);

    const wxRect icon(rect.x + kPadding, rect.y + (rect.height - kIconSize) / 2, kIconSize,
                      kIconSize);
    const IconLook& look = LookOf(kind);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(missing ? kMissingColour : look.colour));
    dc.DrawRoundedRectangle(icon, 6);
    const wxFont font = dc.GetFont();
    wxFont small = font;
    small.SetPointSize(std::max(6, font.GetPointSize() - 2));
    dc.SetFont(kind == AttachmentKind::kPdf ? small.Bold() : font);
    dc.SetTextForeground(*wxWHITE);
    const wxString glyph(missing ? L"!" : look.glyph);
    const wxSize glyph_size = dc.GetTextExtent(glyph);
    dc.DrawText(glyph, icon.x + (icon.width - glyph_size.x) / 2, icon.y + (icon.height - glyph_size.y) / 2);

    const int text_left = icon.GetRight() + kPadding;
    const int text_width = rect.GetRight() - kPadding - text_left;
    dc.SetFont(font);
    dc.SetTextForeground(missing ? kDetailColour : kNameColour);
    const int name_height = dc.GetTextExtent("Ag").GetHeight();
    dc.DrawText(Fitted(dc, attachment.file_name, text_width), text_left, rect.y + 3);
    dc.SetFont(small);
    dc.SetTextForeground(kDetailColour);
    dc.DrawText(Fitted(dc, DetailText(attachment), text_width), text_left, rect.y + 3 + name_height);
}

#include "window/base/ka_hyperlink_ctrl.h"

#include <wx/dcclient.h>
#include <wx/utils.h>

wxIMPLEMENT_DYNAMIC_CLASS(KaHyperlinkCtrl, wxControl);

wxBEGIN_EVENT_TABLE(KaHyperlinkCtrl, wxControl)
    EVT_PAINT(KaHyperlinkCtrl::OnPaint)
    EVT_LEFT_DOWN(KaHyperlinkCtrl::OnLeftDown)
    EVT_ENTER_WINDOW(KaHyperlinkCtrl::OnEnter)
    EVT_LEAVE_WINDOW(KaHyperlinkCtrl::OnLeave)
wxEND_EVENT_TABLE()

bool KaHyperlinkCtrl::Create(wxWindow* parent, wxWindowID id, const wxString& label,
                             const wxString& address, const wxPoint& position) {
    if (!wxControl::Create(parent, id, position, wxDefaultSize, wxBORDER_NONE)) return false;
    // The whole area is painted here, background first.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    label_ = label;
    address_ = address;
    SetForegroundColour(*wxBLUE);
    wxFont font = GetFont();
    font.SetUnderlined(true);
    SetFont(font);
    return true;
}

bool KaHyperlinkCtrl::SetFont(const wxFont& font) {
    const bool changed = wxControl::SetFont(font);
    wxClientDC dc(this);
    dc.SetFont(font);
    SetSize(dc.GetTextExtent(label_));
    return changed;
}

void KaHyperlinkCtrl::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    if (background_.IsOk()) {
        dc.DrawBitmap(background_, 0, 0, false);
    } else {
        dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
        dc.Clear();
    }
    dc.SetFont(GetFont());
    dc.SetTextForeground(GetForegroundColour());
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.DrawText(label_, 0, 0);
}

void KaHyperlinkCtrl::OnLeftDown(wxMouseEvent&) {
    if (!address_.empty()) wxLaunchDefaultBrowser(address_);
}

void KaHyperlinkCtrl::OnEnter(wxMouseEvent&) { SetCursor(wxCursor(wxCURSOR_HAND)); }

void KaHyperlinkCtrl::OnLeave(wxMouseEvent&) { SetCursor(wxNullCursor); }

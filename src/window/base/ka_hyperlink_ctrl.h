// An underlined link that opens its address in the default browser; drawn
// over a piece of its parent's background image.
#ifndef QUILLORY_WINDOW_BASE_KA_HYPERLINK_CTRL_H
#define QUILLORY_WINDOW_BASE_KA_HYPERLINK_CTRL_H

#include <wx/bitmap.h>
#include <wx/control.h>

class KaHyperlinkCtrl : public wxControl {
public:
    KaHyperlinkCtrl() = default;

    bool Create(wxWindow* parent, wxWindowID id, const wxString& label, const wxString& address,
                const wxPoint& position = wxDefaultPosition);

    // Sets the font and fits the control to the label in it.
    bool SetFont(const wxFont& font) override;
    void SetBackgroundBitmap(const wxBitmap& background) { background_ = background; }

    const wxString& address() const { return address_; }

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnEnter(wxMouseEvent& event);
    void OnLeave(wxMouseEvent& event);

    wxString label_;
    wxString address_;
    wxBitmap background_;

    wxDECLARE_DYNAMIC_CLASS(KaHyperlinkCtrl);
    wxDECLARE_EVENT_TABLE();
};

#endif

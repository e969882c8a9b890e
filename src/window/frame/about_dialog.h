// The skinned about box: icon, title and version, the rights notice, a link
// to the home page and an OK button; dragged by its whole surface.
#ifndef QUILLORY_WINDOW_FRAME_ABOUT_DIALOG_H
#define QUILLORY_WINDOW_FRAME_ABOUT_DIALOG_H

#include <wx/bitmap.h>
#include <wx/dialog.h>

class VoWordButton;

class AboutDialog : public wxDialog {
public:
    enum { kCloseId = 2, kMinimizeId = 3 };

    AboutDialog() = default;

    virtual bool Create(const wxBitmap& background, wxWindow* parent, wxWindowID id,
                        const wxString& title, const wxPoint& position = wxDefaultPosition);

    // Builds the box over `parent`, shows it modally and destroys it.
    static void ShowFor(wxWindow* parent);

    VoWordButton* ok_button() const { return ok_button_; }

protected:
    virtual void OnPaint(wxPaintEvent& event);
    virtual void DrawTitle(wxDC& dc);
    virtual void DrawProductText(wxDC& dc);
    virtual void OnLeftDown(wxMouseEvent& event);
    virtual void OnMouseMove(wxMouseEvent& event);
    virtual void OnLeftUp(wxMouseEvent& event);
    virtual void CreateControls();

private:
    void OnCloseButton(wxCommandEvent& event);
    void OnMinimize(wxCommandEvent& event);
    void KeepButtonInside(wxSizeEvent& event);

    wxBitmap icon_;
    wxBitmap background_;
    wxPoint drag_offset_;
    VoWordButton* ok_button_ = nullptr;

    wxDECLARE_DYNAMIC_CLASS(AboutDialog);
    wxDECLARE_EVENT_TABLE();
};

#endif

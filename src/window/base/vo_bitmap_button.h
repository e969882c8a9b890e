// A skinned image-only button with one image per state: the title bar's close,
// minimize and setting buttons and the about dialog's close and minimize.
#ifndef QUILLORY_WINDOW_BASE_VO_BITMAP_BUTTON_H
#define QUILLORY_WINDOW_BASE_VO_BITMAP_BUTTON_H

#include "window/base/button_state.h"
#include "window/base/theme_images.h"

#include <wx/bitmap.h>
#include <wx/control.h>

#include <memory>

class wxDC;

class VoBitmapButton : public wxControl {
public:
    VoBitmapButton() = default;
    VoBitmapButton(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size,
                   long style = wxBORDER_NONE, const wxValidator& validator = wxDefaultValidator);

    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size,
                long style = wxBORDER_NONE, const wxValidator& validator = wxDefaultValidator);

    // A button of the theme's images whose right edge lies at `right`, over
    // the piece of `background` (the parent's) behind it, as the title bars
    // of the frame and the about box place theirs.
    static VoBitmapButton* CreateFromTheme(wxWindow* parent, wxWindowID id, int right, int top,
                                           const theme_image::ButtonImages& images,
                                           const wxBitmap& background);

    // The button owns the images. The normal image must be set before the
    // button is first painted.
    void SetNormalBitmap(std::unique_ptr<wxBitmap> bitmap);
    void SetPressedBitmap(std::unique_ptr<wxBitmap> bitmap);
    void SetCurrentBitmap(std::unique_ptr<wxBitmap> bitmap);
    // Drawn behind the image; without one the background colour is used.
    void SetBackgroundBitmap(const wxBitmap& bitmap);

    bool SetBackgroundColour(const wxColour& colour) override;
    bool Enable(bool enable = true) override;
    virtual bool Disable();

    ButtonState GetState() const { return state_; }

    // Draws the whole button as a paint does.
    void Render(wxDC& dc);

protected:
    wxSize DoGetBestSize() const override;

    void OnPaint(wxPaintEvent& event);
    virtual void OnEnter(wxMouseEvent& event);
    virtual void OnLeave(wxMouseEvent& event);
    virtual void OnLeftDown(wxMouseEvent& event);
    virtual void OnLeftDoubleClick(wxMouseEvent& event);
    virtual void OnLeftUp(wxMouseEvent& event);

    wxBitmap background_bitmap_;
    bool has_background_bitmap_ = false;
    std::unique_ptr<wxBitmap> normal_bitmap_;
    std::unique_ptr<wxBitmap> pressed_bitmap_;
    std::unique_ptr<wxBitmap> current_bitmap_;
    ButtonState state_ = ButtonState::kNormal;

private:
    wxDECLARE_DYNAMIC_CLASS(VoBitmapButton);
    wxDECLARE_EVENT_TABLE();
};

#endif

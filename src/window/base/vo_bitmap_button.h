// A skinned image-only button with one image per state: the title bar's close,
// minimize and setting buttons and the about dialog's close and minimize.
#ifndef QUILLORY_WINDOW_BASE_VO_BITMAP_BUTTON_H
#define QUILLORY_WINDOW_BASE_VO_BITMAP_BUTTON_H

#include "window/base/theme_images.h"
#include "window/base/vo_skin_button.h"

#include <wx/bitmap.h>

#include <memory>

class VoBitmapButton : public VoSkinButton {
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

    // The background, then the image of the state.
    void Render(wxDC& dc) override;

protected:
    wxBitmap background_bitmap_;
    bool has_background_bitmap_ = false;
    std::unique_ptr<wxBitmap> normal_bitmap_;
    std::unique_ptr<wxBitmap> pressed_bitmap_;
    std::unique_ptr<wxBitmap> current_bitmap_;

private:
    wxDECLARE_DYNAMIC_CLASS(VoBitmapButton);
};

#endif

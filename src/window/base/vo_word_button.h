// A skinned text button. Its image is cut into a left, a middle and a right
// slice; the middle slice is repeated to the width of the label, so one image
// serves labels of any length in any language. Used for the big buttons of
// the pages and the OK button of the about dialog.
#ifndef QUILLORY_WINDOW_BASE_VO_WORD_BUTTON_H
#define QUILLORY_WINDOW_BASE_VO_WORD_BUTTON_H

#include "window/base/theme_images.h"
#include "window/base/vo_skin_button.h"

#include <wx/bitmap.h>

// How a button fills the area behind its image.
enum ButtonBackgroundMode : int {
    kButtonBackgroundCut = 0,     // the part of the parent's background under the button
    kButtonBackgroundStrip = 1,   // the background repeated across, cut at the button's y
    kButtonBackgroundColour = 2,  // the background colour
};

class VoWordButton : public VoSkinButton {
public:
    VoWordButton();

    // Borderless, with the default size until SetLabelAndFont sizes it.
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& position);

    // A button of the theme's images, sliced at the face rectangle
    // `crop_path`, its label drawn `text_top` down in the skin's button text
    // colour. What shows behind it and the label are the caller's to set.
    static VoWordButton* CreateFromTheme(wxWindow* parent, wxWindowID id, const wxPoint& position,
                                         const wxString& crop_path,
                                         const theme_image::ButtonImages& images, int text_top);

    // Cuts the images into slices: left_width and middle_width are the widths
    // of the left and middle slices, the right slice is the rest. The normal
    // image must be valid; pass wxNullBitmap to go without a current or
    // pressed image (the normal one is shown instead).
    virtual void SetBitmaps(const wxBitmap& normal, int left_width, int middle_width,
                            const wxBitmap& current, const wxBitmap& pressed);
    // The parent's background, copied, and the ButtonBackgroundMode.
    void SetBackground(const wxBitmap& background, int mode);
    // The y at which the label is drawn.
    void SetTextTop(int top);
    // Sets the label and its font, composes the images of every state and
    // resizes the button to them. SetBitmaps must have come first.
    void SetLabelAndFont(const wxString& label, const wxFont& font);

    bool SetBackgroundColour(const wxColour& colour) override;

    wxString GetLabel() const override { return label_; }
    int GetTextLeft() const { return text_left_; }
    int GetTextTop() const { return text_top_; }

    // The background, the image of the state, the label.
    void Render(wxDC& dc) override;

protected:
    virtual void DrawStateImage(wxDC& dc);
    virtual void DrawBackground(wxDC& dc);
    // The image of one state at the size of the label; the arguments are the
    // left, middle and right slices.
    virtual wxBitmap ComposeImage(const wxBitmap& left, const wxBitmap& middle,
                                  const wxBitmap& right);
    virtual void ComputeTextLeft();
    virtual void ComputeTextTop();

    // Slices 0, 1, 2 (left, middle, right) and the composed image 3.
    wxBitmap normal_bitmap_[4];
    wxBitmap pressed_bitmap_[4];
    wxBitmap current_bitmap_[4];
    wxBitmap disabled_bitmap_;
    // 0: the parent's background; 1: the piece of it behind the button.
    wxBitmap background_[2];
    wxRect last_rect_;  // the button's rectangle for which piece 1 was cut
    int background_mode_ = kButtonBackgroundColour;
    wxString label_;
    int text_left_ = 0;
    int text_top_ = 0;

private:
    // Stores the slices of one image into parts 0 to 2.
    static void CutImage(const wxBitmap& image, int left_width, int middle_width, wxBitmap* parts);

    wxDECLARE_DYNAMIC_CLASS(VoWordButton);
};

#endif

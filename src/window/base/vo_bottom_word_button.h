// A skinned button that shows a whole image with its label centred below it;
// the toolbar's Home and Help buttons. Its slice arrays hold only the whole
// image (element 0) and the composed image (element 3).
#ifndef QUILLORY_WINDOW_BASE_VO_BOTTOM_WORD_BUTTON_H
#define QUILLORY_WINDOW_BASE_VO_BOTTOM_WORD_BUTTON_H

#include "window/base/vo_word_button.h"

class VoBottomWordButton : public VoWordButton {
public:
    VoBottomWordButton() = default;

    // The images are not cut: both widths are ignored.
    void SetBitmaps(const wxBitmap& normal, int left_width, int middle_width,
                    const wxBitmap& current, const wxBitmap& pressed) override;
    // The gap in pixels between the image and the label.
    virtual void SetIconTextGap(int gap);

protected:
    // Only the first argument, the whole image, is used.
    wxBitmap ComposeImage(const wxBitmap& image, const wxBitmap& unused_middle,
                          const wxBitmap& unused_right) override;
    void ComputeTextLeft() override;
    void ComputeTextTop() override;

    int gap_ = 0;

private:
    wxDECLARE_DYNAMIC_CLASS(VoBottomWordButton);
};

#endif

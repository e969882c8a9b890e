#include "window/base/vo_bottom_word_button.h"

#include "window/base/image_util.h"
#include "window/base/skin_assert.h"

#include <wx/dcmemory.h>

#include <algorithm>
#include <cstdlib>

wxIMPLEMENT_DYNAMIC_CLASS(VoBottomWordButton, VoWordButton);

void VoBottomWordButton::SetBitmaps(const wxBitmap& normal, int, int, const wxBitmap& current,
                                    const wxBitmap& pressed) {
    VO_SKIN_ASSERT(normal.IsOk());
    normal_bitmap_[0] = normal;
    if (current.IsOk()) current_bitmap_[0] = current;
    if (pressed.IsOk()) pressed_bitmap_[0] = pressed;
}

void VoBottomWordButton::SetIconTextGap(int gap) { gap_ = gap; }

wxBitmap VoBottomWordButton::ComposeImage(const wxBitmap& image, const wxBitmap&, const wxBitmap&) {
    int text_width = 0;
    int text_height = 0;
    GetTextExtent(label_, &text_width, &text_height);
    const int width = std::max(image.GetWidth(), text_width);
    wxBitmap canvas = ImageUtil::TransparentBitmap(width, text_top_ + text_height);
    if (!canvas.IsOk()) return canvas;
    wxMemoryDC dc(canvas);
    dc.DrawBitmap(image, std::abs((width - image.GetWidth()) / 2), 0, true);
    dc.SelectObject(wxNullBitmap);
    return canvas;
}

void VoBottomWordButton::ComputeTextLeft() {
    int text_width = 0;
    GetTextExtent(label_, &text_width, nullptr);
    const int image_width = normal_bitmap_[0].GetWidth();
    text_left_ = image_width >= text_width ? (image_width - text_width) / 2 : 0;
}

void VoBottomWordButton::ComputeTextTop() { text_top_ = normal_bitmap_[0].GetHeight() + gap_; }

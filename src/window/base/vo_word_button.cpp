#include "window/base/vo_word_button.h"

#include "window/base/face_file.h"
#include "window/base/image_util.h"
#include "window/base/skin_assert.h"
#include "window/base/theme_colours.h"

#include <wx/dcmemory.h>
#include <wx/image.h>

wxIMPLEMENT_DYNAMIC_CLASS(VoWordButton, VoSkinButton);

VoWordButton::VoWordButton() = default;

bool VoWordButton::Create(wxWindow* parent, wxWindowID id, const wxPoint& position) {
    if (!CreateSkinButton(parent, id, position, wxDefaultSize, wxBORDER_NONE, wxDefaultValidator))
        return false;
    background_mode_ = kButtonBackgroundColour;
    text_left_ = 0;
    text_top_ = 0;
    return true;
}

VoWordButton* VoWordButton::CreateFromTheme(wxWindow* parent, wxWindowID id,
                                            const wxPoint& position, const wxString& crop_path,
                                            const theme_image::ButtonImages& images, int text_top) {
    const FaceRect crop = FaceRectOrEmpty(crop_path);
    auto* button = new VoWordButton;
    button->Create(parent, id, position);
    button->SetBitmaps(ImageUtil::GetThemeBitmap(images.normal), crop.x, crop.width,
                       ImageUtil::GetThemeBitmap(images.current),
                       ImageUtil::GetThemeBitmap(images.pressed));
    button->SetForegroundColour(theme_colour::kButtonText);
    button->SetTextTop(text_top);
    return button;
}

void VoWordButton::CutImage(const wxBitmap& image, int left_width, int middle_width,
                            wxBitmap* parts) {
    const int height = image.GetHeight();
    const int right_width = image.GetWidth() - left_width - middle_width;
    parts[0] = ImageUtil::CropBitmap(image, 0, 0, left_width, height);
    parts[1] = ImageUtil::CropBitmap(image, left_width, 0, middle_width, height);
    parts[2] = ImageUtil::CropBitmap(image, left_width + middle_width, 0, right_width, height);
}

void VoWordButton::SetBitmaps(const wxBitmap& normal, int left_width, int middle_width,
                              const wxBitmap& current, const wxBitmap& pressed) {
    VO_SKIN_ASSERT(normal.IsOk());
    CutImage(normal, left_width, middle_width, normal_bitmap_);
    if (current.IsOk()) CutImage(current, left_width, middle_width, current_bitmap_);
    if (pressed.IsOk()) CutImage(pressed, left_width, middle_width, pressed_bitmap_);
}

void VoWordButton::SetBackground(const wxBitmap& background, int mode) {
    background_[0] = background;
    background_[1] = wxNullBitmap;
    last_rect_ = wxRect();
    background_mode_ = mode;
}

void VoWordButton::SetTextTop(int top) { text_top_ = top; }

void VoWordButton::SetLabelAndFont(const wxString& label, const wxFont& font) {
    label_ = label;
    wxControl::SetLabel(label);
    SetFont(font);
    VO_SKIN_ASSERT(normal_bitmap_[0].IsOk());
    ComputeTextLeft();
    ComputeTextTop();

    normal_bitmap_[3] = ComposeImage(normal_bitmap_[0], normal_bitmap_[1], normal_bitmap_[2]);
    SetSize(normal_bitmap_[3].GetWidth(), normal_bitmap_[3].GetHeight());
    disabled_bitmap_ = wxBitmap(normal_bitmap_[3].ConvertToImage().ConvertToDisabled(100), -1);

    if (current_bitmap_[0].IsOk()) {
        current_bitmap_[3] = ComposeImage(current_bitmap_[0], current_bitmap_[1], current_bitmap_[2]);
    }
    if (pressed_bitmap_[0].IsOk()) {
        pressed_bitmap_[3] = ComposeImage(pressed_bitmap_[0], pressed_bitmap_[1], pressed_bitmap_[2]);
    }
}

wxBitmap VoWordButton::ComposeImage(const wxBitmap& left, const wxBitmap& middle,
                                    const wxBitmap& right) {
    int text_width = 0;
    int text_height = 0;
    GetTextExtent(label_, &text_width, &text_height);

    // The middle slice repeated across the label. An empty label has no
    // middle at all; a middle that cannot be made is a broken theme.
    wxBitmap dest_center;
    if (text_width > 0) {
        dest_center = ImageUtil::TransparentBitmap(text_width, middle.IsOk() ? middle.GetHeight() : 0);
        VO_SKIN_ASSERT(dest_center.IsOk());
        ImageUtil::TileBitmap(dest_center, middle);
    }

    wxBitmap canvas =
        ImageUtil::TransparentBitmap(left.GetWidth() + text_width + right.GetWidth(), left.GetHeight());
    if (!canvas.IsOk()) return canvas;
    wxMemoryDC dc(canvas);
    dc.DrawBitmap(left, 0, 0, true);
    if (dest_center.IsOk()) dc.DrawBitmap(dest_center, left.GetWidth(), 0, true);
    if (right.IsOk()) dc.DrawBitmap(right, left.GetWidth() + text_width, 0, true);
    dc.SelectObject(wxNullBitmap);
    return canvas;
}

void VoWordButton::ComputeTextLeft() { text_left_ = normal_bitmap_[0].GetWidth(); }

void VoWordButton::ComputeTextTop() {}

bool VoWordButton::SetBackgroundColour(const wxColour& colour) {
    background_mode_ = kButtonBackgroundColour;
    return wxControl::SetBackgroundColour(colour);
}

void VoWordButton::Render(wxDC& dc) {
    DrawBackground(dc);
    DrawStateImage(dc);
    dc.SetTextForeground(GetForegroundColour());
    dc.SetFont(GetFont());
    dc.DrawText(label_, text_left_, text_top_);
}

void VoWordButton::DrawBackground(wxDC& dc) {
    dc.SetPen(*wxTRANSPARENT_PEN);
    const wxRect rect = GetRect();
    switch (background_mode_) {
        case kButtonBackgroundCut: {
            if (!background_[0].IsOk()) return;
            if (rect != last_rect_) {
                last_rect_ = rect;
                // Only the part of the button that lies on the background.
                const wxRect piece = rect.Intersect(wxRect(background_[0].GetSize()));
                background_[1] = piece.IsEmpty() ? wxNullBitmap : background_[0].GetSubBitmap(piece);
            }
            if (background_[1].IsOk()) {
                const wxRect piece = rect.Intersect(wxRect(background_[0].GetSize()));
                dc.DrawBitmap(background_[1], piece.x - rect.x, piece.y - rect.y, true);
            }
            return;
        }
        case kButtonBackgroundStrip: {
            if (!background_[0].IsOk() || rect.width <= 0) return;
            wxBitmap strip(rect.width, background_[0].GetHeight());
            ImageUtil::TileBitmap(strip, background_[0]);
            const wxRect piece = wxRect(0, rect.y, rect.width, rect.height)
                                     .Intersect(wxRect(strip.GetSize()));
            background_[1] = piece.IsEmpty() ? wxNullBitmap : strip.GetSubBitmap(piece);
            if (background_[1].IsOk()) dc.DrawBitmap(background_[1], 0, 0, false);
            return;
        }
        case kButtonBackgroundColour: {
            const wxSize size = GetClientSize();
            dc.SetBrush(wxBrush(GetBackgroundColour()));
            dc.DrawRectangle(0, 0, size.x, size.y);
            return;
        }
        default:
            return;
    }
}

void VoWordButton::DrawStateImage(wxDC& dc) {
    const wxBitmap* image = &normal_bitmap_[3];
    switch (state_) {
        case ButtonState::kCurrent:
            image = &current_bitmap_[3];
            break;
        case ButtonState::kPressed:
            image = &pressed_bitmap_[3];
            break;
        case ButtonState::kDisabled:
            image = &disabled_bitmap_;
            break;
        default:
            break;
    }
    if (!image->IsOk()) image = &normal_bitmap_[3];
    if (image->IsOk()) dc.DrawBitmap(*image, 0, 0, true);
}

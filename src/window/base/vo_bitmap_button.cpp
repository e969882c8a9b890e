#include "window/base/vo_bitmap_button.h"

#include "window/base/image_util.h"

#include <wx/dc.h>

wxIMPLEMENT_DYNAMIC_CLASS(VoBitmapButton, VoSkinButton);

VoBitmapButton::VoBitmapButton(wxWindow* parent, wxWindowID id, const wxPoint& position,
                               const wxSize& size, long style, const wxValidator& validator) {
    Create(parent, id, position, size, style, validator);
}

VoBitmapButton* VoBitmapButton::CreateFromTheme(wxWindow* parent, wxWindowID id, int right, int top,
                                                const theme_image::ButtonImages& images,
                                                const wxBitmap& background) {
    std::unique_ptr<wxBitmap> normal = ImageUtil::LoadThemeBitmap(images.normal);
    const wxSize size = normal ? normal->GetSize() : wxSize(1, 1);
    const wxPoint position(right - size.x, top);
    auto* button = new VoBitmapButton(parent, id, position, size, wxBORDER_NONE);
    // A missing image is a packaging fault; an empty image keeps it visible
    // as a gap instead of a crash.
    button->SetNormalBitmap(normal ? std::move(normal) : std::make_unique<wxBitmap>(size.x, size.y));
    button->SetCurrentBitmap(ImageUtil::LoadThemeBitmap(images.current));
    button->SetPressedBitmap(ImageUtil::LoadThemeBitmap(images.pressed));
    if (background.IsOk()) {
        button->SetBackgroundBitmap(
            ImageUtil::CropBitmap(background, position.x, position.y, size.x, size.y));
    }
    return button;
}

bool VoBitmapButton::Create(wxWindow* parent, wxWindowID id, const wxPoint& position,
                            const wxSize& size, long style, const wxValidator& validator) {
    normal_bitmap_.reset();
    pressed_bitmap_.reset();
    current_bitmap_.reset();
    if (!CreateSkinButton(parent, id, position, size, style, validator)) return false;
    has_background_bitmap_ = false;
    return true;
}

void VoBitmapButton::SetNormalBitmap(std::unique_ptr<wxBitmap> bitmap) {
    normal_bitmap_ = std::move(bitmap);
}

void VoBitmapButton::SetPressedBitmap(std::unique_ptr<wxBitmap> bitmap) {
    pressed_bitmap_ = std::move(bitmap);
}

void VoBitmapButton::SetCurrentBitmap(std::unique_ptr<wxBitmap> bitmap) {
    current_bitmap_ = std::move(bitmap);
}

void VoBitmapButton::SetBackgroundBitmap(const wxBitmap& bitmap) {
    background_bitmap_ = bitmap;
    has_background_bitmap_ = true;
}

bool VoBitmapButton::SetBackgroundColour(const wxColour& colour) {
    has_background_bitmap_ = false;
    return wxControl::SetBackgroundColour(colour);
}

void VoBitmapButton::Render(wxDC& dc) {
    const wxSize size = GetClientSize();
    if (has_background_bitmap_ && background_bitmap_.IsOk()) {
        dc.DrawBitmap(background_bitmap_, 0, 0, true);
    } else {
        dc.SetBrush(wxBrush(GetBackgroundColour()));
        dc.SetPen(wxPen(GetBackgroundColour(), 1));
        dc.DrawRectangle(0, 0, size.x, size.y);
    }

    const wxBitmap* image = normal_bitmap_.get();
    if (state_ == ButtonState::kCurrent && current_bitmap_) {
        image = current_bitmap_.get();
    } else if (state_ == ButtonState::kPressed && pressed_bitmap_) {
        image = pressed_bitmap_.get();
    }
    if (image && image->IsOk()) dc.DrawBitmap(*image, 0, 0, true);

    if (state_ == ButtonState::kCurrent && !current_bitmap_) {
        // A theme without a hover image still shows where the mouse is.
        dc.SetPen(*wxRED_PEN);
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(0, 0, size.x, size.y);
    }
}

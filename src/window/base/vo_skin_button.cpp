#include "window/base/vo_skin_button.h"

#include <wx/dcbuffer.h>

wxIMPLEMENT_ABSTRACT_CLASS(VoSkinButton, wxControl);

wxBEGIN_EVENT_TABLE(VoSkinButton, wxControl)
    EVT_PAINT(VoSkinButton::OnPaint)
    EVT_ENTER_WINDOW(VoSkinButton::OnEnter)
    EVT_LEAVE_WINDOW(VoSkinButton::OnLeave)
    EVT_LEFT_DOWN(VoSkinButton::OnLeftDown)
    EVT_LEFT_DCLICK(VoSkinButton::OnLeftDoubleClick)
    EVT_LEFT_UP(VoSkinButton::OnLeftUp)
wxEND_EVENT_TABLE()

bool VoSkinButton::CreateSkinButton(wxWindow* parent, wxWindowID id, const wxPoint& position,
                                    const wxSize& size, long style, const wxValidator& validator) {
    if (!wxControl::Create(parent, id, position, size, style, validator)) return false;
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    return true;
}

bool VoSkinButton::Enable(bool enable) {
    state_ = enable ? ButtonState::kNormal : ButtonState::kDisabled;
    Refresh(false);
    Update();
    return wxControl::Enable(enable);
}

bool VoSkinButton::Disable() { return Enable(false); }

wxSize VoSkinButton::DoGetBestSize() const { return GetSize(); }

void VoSkinButton::OnPaint(wxPaintEvent&) {
    // Every pixel is drawn by Render; buffered where the platform does not
    // buffer windows itself, so that a hover does not flicker.
    wxAutoBufferedPaintDC dc(this);
    Render(dc);
}

void VoSkinButton::OnEnter(wxMouseEvent&) { ApplyButtonMouse(*this, state_, ButtonMouse::kEnter); }

void VoSkinButton::OnLeave(wxMouseEvent&) { ApplyButtonMouse(*this, state_, ButtonMouse::kLeave); }

void VoSkinButton::OnLeftDown(wxMouseEvent&) {
    ApplyButtonMouse(*this, state_, ButtonMouse::kLeftDown);
}

void VoSkinButton::OnLeftDoubleClick(wxMouseEvent&) {
    ApplyButtonMouse(*this, state_, ButtonMouse::kLeftDoubleClick);
}

void VoSkinButton::OnLeftUp(wxMouseEvent&) { ApplyButtonMouse(*this, state_, ButtonMouse::kLeftUp); }

// The base of the skinned buttons (VoWordButton, VoBottomWordButton,
// VoBitmapButton): owns the button's state, moves it with the mouse (see
// ButtonState), repaints through the subclass's Render and keeps the size the
// subclass gave it. Subclasses only say what a state looks like.
#ifndef QUILLORY_WINDOW_BASE_VO_SKIN_BUTTON_H
#define QUILLORY_WINDOW_BASE_VO_SKIN_BUTTON_H

#include "window/base/button_state.h"

#include <wx/control.h>

class wxDC;

class VoSkinButton : public wxControl {
public:
    // Enabling shows the normal image, disabling the disabled one.
    bool Enable(bool enable = true) override;
    virtual bool Disable();

    ButtonState GetState() const { return state_; }

    // Draws the whole button as a paint does.
    virtual void Render(wxDC& dc) = 0;

protected:
    VoSkinButton() = default;

    // Creates the control, painted by Render alone.
    bool CreateSkinButton(wxWindow* parent, wxWindowID id, const wxPoint& position,
                          const wxSize& size, long style, const wxValidator& validator);

    // The buttons size themselves to their images: that size is the best one.
    wxSize DoGetBestSize() const override;

    ButtonState state_ = ButtonState::kNormal;

private:
    void OnPaint(wxPaintEvent& event);
    void OnEnter(wxMouseEvent& event);
    void OnLeave(wxMouseEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftDoubleClick(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);

    wxDECLARE_ABSTRACT_CLASS(VoSkinButton);
    wxDECLARE_EVENT_TABLE();
};

#endif

#include "window/base/button_state.h"

#include <wx/control.h>

ButtonStep StepButtonState(ButtonState state, ButtonMouse mouse, bool enabled) {
    switch (mouse) {
        case ButtonMouse::kEnter:
            return {true, ButtonState::kCurrent, true, false};
        case ButtonMouse::kLeave:
            // A disabled button keeps showing its disabled image.
            if (!enabled) return {false, state, false, false};
            return {true, ButtonState::kLeft, true, false};
        case ButtonMouse::kLeftDown:
            return {true, ButtonState::kPressed, true, false};
        case ButtonMouse::kLeftDoubleClick:
            return {true, ButtonState::kPressed, false, false};
        case ButtonMouse::kLeftUp:
            if (state != ButtonState::kPressed) return {false, state, false, false};
            return {true, ButtonState::kReleased, true, true};
    }
    return {false, state, false, false};
}

void ApplyButtonMouse(wxControl& button, ButtonState& state, ButtonMouse mouse) {
    const ButtonStep step = StepButtonState(state, mouse, button.IsEnabled());
    if (!step.applies) return;
    state = step.next;
    button.Refresh(step.erase);
    button.Update();
    if (!step.click) return;
    wxCommandEvent click(wxEVT_BUTTON, button.GetId());
    click.SetEventObject(&button);
    button.ProcessWindowEvent(click);
}

// The mouse state machine shared by the skinned buttons (VoWordButton,
// VoBottomWordButton, VoBitmapButton): which image a button shows, and when a
// click is reported.
#ifndef QUILLORY_WINDOW_BASE_BUTTON_STATE_H
#define QUILLORY_WINDOW_BASE_BUTTON_STATE_H

class wxControl;

// The numbers are part of the buttons' behaviour: any value not listed here
// draws the normal image.
enum class ButtonState : int {
    kNormal = 0,    // after creation and after enabling
    kCurrent = 1,   // the mouse is over the button
    kPressed = 2,   // the left button went down on it
    kReleased = 3,  // a click was just reported
    kLeft = 4,      // the mouse left the button
    kDisabled = 6,
};

enum class ButtonMouse { kEnter, kLeave, kLeftDown, kLeftDoubleClick, kLeftUp };

// What one mouse event does to a button in a given state.
struct ButtonStep {
    bool applies;      // false: the event changes nothing
    ButtonState next;  // the new state
    bool erase;        // repaint with erasing the background
    bool click;        // report a click after the repaint
};

// The buttons do not capture the mouse: a press that leaves the button and a
// release elsewhere report nothing, and coming back after leaving shows the
// current image but a release then reports nothing either.
ButtonStep StepButtonState(ButtonState state, ButtonMouse mouse, bool enabled);

// Runs one step on a button: sets its state, repaints it at once and, for a
// click, sends a button command event with the button's id through the
// button's own event handler (from where it travels up to the parent).
void ApplyButtonMouse(wxControl& button, ButtonState& state, ButtonMouse mouse);

#endif

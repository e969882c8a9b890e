#include "window/base/vo_window_move.h"

void VoWindowMove::BeginDrag(wxWindow* window, wxWindow* grab, const wxMouseEvent& event,
                             wxPoint* offset) {
    if (!grab->HasCapture()) grab->CaptureMouse();
    *offset = grab->ClientToScreen(event.GetPosition()) - window->GetPosition();
}

void VoWindowMove::EndDrag(wxWindow*, wxWindow* grab) {
    if (grab->HasCapture()) grab->ReleaseMouse();
}

void VoWindowMove::DragTo(wxWindow* window, wxWindow* grab, const wxMouseEvent& event,
                          const wxPoint& offset) {
    if (event.Dragging() && event.LeftIsDown() && grab->HasCapture()) {
        window->Move(grab->ClientToScreen(event.GetPosition()) - offset);
    }
}

// Dragging a borderless top-level window by one of its own windows: the
// grab window captures the mouse on left-down and the top-level window
// follows the mouse until left-up.
#ifndef QUILLORY_WINDOW_BASE_VO_WINDOW_MOVE_H
#define QUILLORY_WINDOW_BASE_VO_WINDOW_MOVE_H

#include <wx/event.h>
#include <wx/gdicmn.h>
#include <wx/window.h>

class VoWindowMove {
public:
    virtual ~VoWindowMove() = default;

    // `offset` receives where the mouse is relative to the window's corner.
    static void BeginDrag(wxWindow* window, wxWindow* grab, const wxMouseEvent& event,
                          wxPoint* offset);
    static void EndDrag(wxWindow* window, wxWindow* grab);
    static void DragTo(wxWindow* window, wxWindow* grab, const wxMouseEvent& event,
                       const wxPoint& offset);
};

#endif

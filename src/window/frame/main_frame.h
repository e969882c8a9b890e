// A borderless, skinned top-level frame: created without a caption of its own,
// shaped with rounded corners, telling the user the outcome of an update
// check, and destroyed when closed (with the last window gone, the program
// ends the usual way, its cleanup included).
#ifndef QUILLORY_WINDOW_FRAME_MAIN_FRAME_H
#define QUILLORY_WINDOW_FRAME_MAIN_FRAME_H

#include "domain/update_check_task.h"

#include <wx/frame.h>

class MainFrame : public wxFrame {
public:
    // No caption, border or resize border of the window manager's.
    static constexpr long kFrameStyle =
        wxBORDER_NONE | wxMINIMIZE_BOX | wxCLOSE_BOX | wxSYSTEM_MENU | wxFRAME_SHAPED;

    MainFrame() = default;

    virtual bool Create(wxWindowID id, const wxString& title);
    // `size` is the client size; the frame keeps it and cannot be resized.
    virtual bool Create(wxWindowID id, const wxString& title, const wxSize& size);

    // Cuts a top-level window to a rounded rectangle of the given size.
    static void SetWindowShape(wxTopLevelWindow* window, int width, int height, double radius);

    // Checks the configured address for a newer version without holding the
    // window; the answer comes back as EVT_UPDATE_RESULT. Does nothing while
    // a check is still running.
    void StartUpdateCheck();
    bool IsCheckingForUpdate() const { return update_check_.running(); }

protected:
    virtual void OnClose(wxCloseEvent& event);
    void OnUpdateResult(wxCommandEvent& event);

private:
    UpdateCheckTask update_check_{this};

    wxDECLARE_DYNAMIC_CLASS(MainFrame);
    wxDECLARE_EVENT_TABLE();
};

#endif

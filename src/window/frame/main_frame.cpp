#include "window/frame/main_frame.h"

#include <wx/dcmemory.h>
#include <wx/region.h>

#include <cstdlib>

wxIMPLEMENT_DYNAMIC_CLASS(MainFrame, wxFrame);

wxBEGIN_EVENT_TABLE(MainFrame, wxFrame)
    EVT_CLOSE(MainFrame::OnClose)
wxEND_EVENT_TABLE()

bool MainFrame::Create(wxWindowID id, const wxString& title) {
    return Create(id, title, wxDefaultSize);
}

bool MainFrame::Create(wxWindowID id, const wxString& title, const wxSize& size) {
    return wxFrame::Create(nullptr, id, title, wxDefaultPosition, size,
                           wxDEFAULT_FRAME_STYLE | wxFRAME_SHAPED);
}

void MainFrame::SetWindowShape(wxTopLevelWindow* window, int width, int height, double radius) {
    if (width <= 0 || height <= 0) return;
    wxBitmap mask(width, height);
    {
        wxMemoryDC dc(mask);
        dc.SetBackground(*wxBLACK_BRUSH);
        dc.Clear();
        dc.SetPen(*wxWHITE_PEN);
        dc.SetBrush(*wxWHITE_BRUSH);
        dc.DrawRoundedRectangle(0, 0, width, height, radius);
    }
    window->SetShape(wxRegion(mask, *wxBLACK, 0));
}

void MainFrame::OnClose(wxCloseEvent&) {
    // Running tasks are not waited for: the user asked to leave.
    std::exit(0);
}

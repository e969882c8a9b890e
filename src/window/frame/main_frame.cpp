#include "window/frame/main_frame.h"

#include "app/product_info.h"
#include "domain/domain_option.h"
#include "domain/program_events.h"
#include "domain/update_check.h"
#include "window/base/image_util.h"
#include "window/base/theme_images.h"

#include <wx/dcmemory.h>
#include <wx/msgdlg.h>
#include <wx/region.h>
#include <wx/utils.h>

wxIMPLEMENT_DYNAMIC_CLASS(MainFrame, wxFrame);

wxBEGIN_EVENT_TABLE(MainFrame, wxFrame)
    EVT_COMMAND(wxID_ANY, EVT_UPDATE_RESULT, MainFrame::OnUpdateResult)
    EVT_CLOSE(MainFrame::OnClose)
wxEND_EVENT_TABLE()

bool MainFrame::Create(wxWindowID id, const wxString& title) {
    return Create(id, title, wxDefaultSize);
}

bool MainFrame::Create(wxWindowID id, const wxString& title, const wxSize& size) {
    // The skin draws the whole window, its title bar and buttons included:
    // a window manager's frame would add a second title bar and take its
    // borders out of the fixed layout. Minimising and closing stay offered
    // to the manager (and the task bar), resizing and maximising do not.
    if (!wxFrame::Create(nullptr, id, title, wxDefaultPosition, wxDefaultSize, kFrameStyle))
        return false;
    // The layout is measured in client pixels; on a bare X server and under
    // a manager alike, the client area is the size asked for.
    if (size != wxDefaultSize) {
        SetClientSize(size);
        SetSizeHints(GetSize(), GetSize());
    }
    const wxBitmap icon = ImageUtil::GetThemeBitmap(theme_image::kApplicationIcon);
    if (icon.IsOk()) {
        wxIcon frame_icon;
        frame_icon.CopyFromBitmap(icon);
        SetIcon(frame_icon);
    }
    return true;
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

void MainFrame::StartUpdateCheck() {
    if (g_options) update_check_.Start(g_options->GetUpdateUrl());
}

void MainFrame::OnClose(wxCloseEvent&) {
    // A check still waiting for the server gives up unanswered.
    update_check_.StopAndWait();
    Destroy();
}

void MainFrame::OnUpdateResult(wxCommandEvent& event) {
    const wxString title = ProductInfo::GetProductTitle();
    const wxString latest = event.GetString();
    if (latest.empty()) {
        wxMessageBox(_("Update failed!Please check if the network is available."), title,
                     wxOK | wxCENTRE);
        return;
    }
    const wxString current = ProductInfo::GetVersion();
    if (UpdateCheck::CompareVersions(current, latest) < 0) {
        const wxString text = _("A new version of ") + title + "(" + latest +
                              _(") is available. Click Yes to open download page.");
        wxMessageDialog question(this, text, title, wxYES_NO | wxCENTRE);
        question.SetTitle(title);
        if (question.ShowModal() == wxID_YES && g_options)
            wxLaunchDefaultBrowser(g_options->GetHomeUrl());
        return;
    }
    wxMessageBox(_("This version of ") + title + "(" + current + _(") is the latest version."),
                 title, wxOK | wxCENTRE);
}

#include "window/content/recover_report_dialog.h"

#include "app/product_info.h"

#include <wx/intl.h>
#include <wx/utils.h>

namespace {
// The failure list scrolls past this height rather than growing off screen.
constexpr int kListHeight = 240;
}  // namespace

RecoverReportDialog::RecoverReportDialog(wxWindow* parent, const ExportReport& report,
                                         const wxString& folder, FolderOpener open_folder)
    : folder_(folder), open_folder_(std::move(open_folder)) {
    Create(parent, ProductInfo::GetProductTitle(), Summary(report, folder));
    for (const ExportFailure& failure : report.failures) AddLine(failure.item, failure.Reason());
    AddButton(kOpenFolderId, _("Open Folder"));
    AddButton(wxID_OK, _("  Ok  ").Strip(wxString::both));
    SetAffirmativeId(wxID_OK);
    SetEscapeId(wxID_OK);
    Bind(wxEVT_BUTTON, &RecoverReportDialog::OnOpenFolder, this, kOpenFolderId);
    Finish(kListHeight);
}

wxString RecoverReportDialog::Summary(const ExportReport& report, const wxString& folder) {
    wxString text = wxString::Format(
        wxPLURAL("%d item was written to %s.", "%d items were written to %s.", report.written),
        report.written, folder);
    const int failed = report.failure_count();
    if (failed > 0) {
        text += "\n" + wxString::Format(wxPLURAL("%d item could not be written:",
                                                 "%d items could not be written:", failed),
                                        failed);
    }
    return text;
}

void RecoverReportDialog::OpenInFileManager(const wxString& folder) {
    // The desktop's handler of folders is its file manager.
    wxLaunchDefaultApplication(folder);
}

void RecoverReportDialog::OnOpenFolder(wxCommandEvent&) {
    if (open_folder_) open_folder_(folder_);
}

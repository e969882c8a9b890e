// "Recover": the checked items of the shown kind written into a folder the
// user picks, by an export task, and what it did said at its end.
#include "window/content/vo_recovery_kind_window.h"

#include "app/product_info.h"
#include "domain/domain_export.h"
#include "domain/export_destination.h"
#include "domain/export_folder_memory.h"
#include "window/content/recover_report_dialog.h"

#include <wx/dirdlg.h>
#include <wx/msgdlg.h>

#include <memory>

void VoRecoveryKindWindow::OnRecover(wxCommandEvent&) {
    auto job = std::make_unique<ExportJob>();
    job->target = GetEventHandler();
    job->kind = current_kind_;
    job->records = current_records_;
    job->entry = device_ ? device_->entry : nullptr;
    CollectChecked(&job->selected);
    if (job->selected.empty()) {
        wxMessageBox(_("No item selected!"), ProductInfo::GetProductTitle(), wxOK | wxCENTRE);
        return;
    }
    job->folder = ask_folder_(this, ExportFolderMemory::StartFolder());
    if (job->folder.empty()) return;
    // A page or a file named like one of the backup's own would destroy it.
    if (ExportDestination::IsInBackup(job->folder)) {
        wxMessageBox(wxString::Format(_("%s is inside a backup folder. Files written there could damage the "
                                        "backup: please select another folder."),
                                      job->folder),
                     ProductInfo::GetProductTitle(), wxOK | wxCENTRE | wxICON_WARNING);
        return;
    }

    ExportFolderMemory::Remember(job->folder);

    TaskStarted();
    if (StartTask(job.get(), &DomainExport::ExportRecords)) {
        job.release();  // the task owns it now
    } else {
        TaskFinished();
    }
}

wxString VoRecoveryKindWindow::AskFolderWithDialog(wxWindow* parent, const wxString& start) {
    wxDirDialog dialog(parent, _("Select a output folder"), start, 0);
    return dialog.ShowModal() == wxID_OK ? dialog.GetPath() : wxString();
}

void VoRecoveryKindWindow::OnExportDone(wxThreadEvent& event) {
    TaskFinished();
    if (tasks_.stopped()) return;  // closing: nobody is left to read it
    // The export goes on past what it cannot write: say what is in the
    // folder and what was left out, and why.
    RecoverReportDialog report(this, event.GetPayload<ExportReport>(), event.GetString());
    report.ShowModal();
}

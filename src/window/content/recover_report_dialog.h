// What Recover did, said when the export ends: how many items were written
// and where, with a button that opens that folder in the file manager, and
// each item that could not be written with the reason.
#ifndef QUILLORY_WINDOW_CONTENT_RECOVER_REPORT_DIALOG_H
#define QUILLORY_WINDOW_CONTENT_RECOVER_REPORT_DIALOG_H

#include "domain/export_report.h"
#include "window/content/vo_info_dialog.h"

#include <functional>

class RecoverReportDialog : public VoInfoDialog {
public:
    enum { kOpenFolderId = 1 };

    // Opens a folder for the user; the file manager by default, tests
    // record it instead.
    using FolderOpener = std::function<void(const wxString& folder)>;
    static void OpenInFileManager(const wxString& folder);

    RecoverReportDialog(wxWindow* parent, const ExportReport& report, const wxString& folder,
                        FolderOpener open_folder = &RecoverReportDialog::OpenInFileManager);

    // "3 items were written to FOLDER", and when some failed, how many.
    static wxString Summary(const ExportReport& report, const wxString& folder);

private:
    void OnOpenFolder(wxCommandEvent& event);

    wxString folder_;
    FolderOpener open_folder_;
};

#endif

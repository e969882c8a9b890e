// The backup list's folders in no usual place: opened with "Open Folder...",
// dropped onto the page, and opened again at the next start.
#include "window/content/vo_recovery_list_window.h"

#include "app/product_info.h"
#include "domain/domain_ib.h"
#include "domain/opened_folders.h"
#include "window/base/ri_grid.h"

#include <wx/dirdlg.h>
#include <wx/dnd.h>
#include <wx/filefn.h>
#include <wx/msgdlg.h>

namespace {

// Hands the folders dropped onto the page to it, one after the other.
class FolderDropTarget : public wxFileDropTarget {
public:
    explicit FolderDropTarget(VoRecoveryListWindow* page) : page_(page) {}

    bool OnDropFiles(wxCoord, wxCoord, const wxArrayString& paths) override {
        bool opened = false;
        for (const wxString& path : paths) opened = page_->OpenFolder(path) || opened;
        return opened;
    }

private:
    VoRecoveryListWindow* page_;
};

OpenedFolders KeptFolders() { return OpenedFolders(ProductInfo::GetOpenedFoldersFilePath()); }

}  // namespace

void VoRecoveryListWindow::SetUpFolderDrop() { SetDropTarget(new FolderDropTarget(this)); }

wxString VoRecoveryListWindow::AskFolderWithDialog(wxWindow* parent) {
    wxDirDialog dialog(parent, _("Select a backup folder, or a folder of backups"), wxString(),
                       wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
    return dialog.ShowModal() == wxID_OK ? dialog.GetPath() : wxString();
}

void VoRecoveryListWindow::OnOpenFolder(wxCommandEvent&) {
    const wxString folder = ask_folder_(this);
    if (!folder.empty()) OpenFolder(folder);
}

bool VoRecoveryListWindow::OpenFolder(const wxString& folder) {
    LoadList();
    const size_t known = devices_.size();
    const BackupEntry* first = wxDirExists(folder) ? DomainIB::OpenBackupFolder(folder, &devices_)
                                                   : nullptr;
    if (!first) {
        wxMessageBox(wxString::Format(_("No backup was found in %s."), folder) + "\n\n" +
                         _("A backup folder holds the files Info.plist, Manifest.plist and "
                           "Manifest.db (Manifest.mbdb before iOS 10), with its many stored "
                           "files in folders beside them. Choose such a folder, or the folder "
                           "that holds several of them."),
                     ProductInfo::GetProductTitle(), wxOK | wxCENTRE | wxICON_INFORMATION);
        return false;
    }
    AppendRows(known);
    SelectDevice(first);
    KeptFolders().Add(folder);
    return true;
}

void VoRecoveryListWindow::ReopenKeptFolders() {
    const OpenedFolders kept = KeptFolders();
    const std::vector<wxString> folders = kept.Read();
    std::vector<wxString> still_there;
    const size_t known = devices_.size();
    for (const wxString& folder : folders) {
        // A folder that went away (an unplugged disk, a deleted copy) is
        // forgotten without a word: it was not asked for in this run.
        if (wxDirExists(folder) && DomainIB::OpenBackupFolder(folder, &devices_))
            still_there.push_back(folder);
    }
    AppendRows(known);
    if (still_there.size() != folders.size()) kept.Write(still_there);
}

// The first page: every backup on the computer as a row of a grid, two lines
// of explanation, a line about the selected backup, "Open Folder...", which
// adds the backups of a folder in no usual place (also dropped onto the
// page), and "Start Scan", which hands the chosen backup to the kind browser
// page.
//
// The operations are spread over files by role: the list and the scan here,
// the opened and dropped folders in _folders.cpp.
#ifndef QUILLORY_WINDOW_CONTENT_VO_RECOVERY_LIST_WINDOW_H
#define QUILLORY_WINDOW_CONTENT_VO_RECOVERY_LIST_WINDOW_H

#include "domain/kind_obj.h"
#include "domain/mub_subject.h"
#include "domain/task_group.h"

#include <wx/bitmap.h>
#include <wx/control.h>

#include <functional>
#include <memory>
#include <vector>

class wxGridEvent;
class wxThreadEvent;

class RiGrid;
class UnlockBusyBox;
class VoWordButton;
class wxStaticText;
struct FaceRect;

class VoRecoveryListWindow : public wxControl, public MubObserver, public MubSubject {
public:
    enum { kScanButtonId = 0, kOpenFolderButtonId = 1 };

    VoRecoveryListWindow();
    ~VoRecoveryListWindow() override;

    // The page is borderless: the background draws its frame.
    bool Create(const wxBitmap& background, wxWindow* parent, wxWindowID id,
                const wxPoint& position, const wxSize& size,
                const wxValidator& validator = wxDefaultValidator);

    // Sets every text again in the current language.
    void RefreshTexts();

    // The kind browser page is done with a backup: show this page again.
    void Update(MubSubject* subject, wxIntPtr value) override;
    using wxControl::Update;

    // The unlock tasks; stopping them is waiting for them (the window is
    // closing).
    TaskGroup& tasks() { return tasks_; }

    // Adds the backups of a folder (a backup, or a folder of backups) to the
    // list, selects the first of them and keeps the folder for the next
    // start; a folder without any is told to the user. False then.
    bool OpenFolder(const wxString& folder);

    // Asks the user for a folder to open; empty when cancelled. The folder
    // dialog by default; tests answer it themselves, as a native dialog that
    // was never shown has no folder to give.
    using FolderQuestion = std::function<wxString(wxWindow* parent)>;
    void SetFolderQuestion(FolderQuestion question) { ask_folder_ = std::move(question); }
    static wxString AskFolderWithDialog(wxWindow* parent);

    RiGrid* grid() const { return grid_; }
    VoWordButton* scan_button() const { return scan_button_; }
    VoWordButton* open_folder_button() const { return open_folder_button_; }
    // What the page says about the selected backup; empty with none.
    const wxString& details_line() const { return details_line_; }
    const std::vector<std::unique_ptr<Device>>& devices() const { return devices_; }
    // Null while no unlock runs.
    UnlockBusyBox* unlock_busy_box() const { return unlock_busy_; }

private:
    void SetTexts();
    void ShowEmptyHint();
    void OnPaint(wxPaintEvent& event);
    void OnStartScan(wxCommandEvent& event);
    void OnCellDoubleClick(wxGridEvent& event);
    void OnGridKey(wxKeyEvent& event);
    // Any change of the selection, whatever its kind of event.
    void OnSelectionChanged(wxNotifyEvent& event);
    void StartScan(int row);
    // Adds a row for every device from `first` on.
    void AppendRows(size_t first);
    void SelectDevice(const BackupEntry* entry);
    void ShowDetails();
    // Encrypted backups: the password first, the unlock off the GUI thread.
    void AskPassword(Device* device, const wxString& question);
    void OnUnlockDone(wxThreadEvent& event);
    void CloseUnlockBusyBox();
    void HandOver(Device* device);
    void OnFirstIdle(wxIdleEvent& event);
    // Lists the backups once: at the first idle time, or when a folder is
    // opened before.
    void LoadList();
    void OnScanButtonSize(wxSizeEvent& event);

    // Folders (vo_recovery_list_window_folders.cpp).
    void SetUpFolderDrop();
    void OnOpenFolder(wxCommandEvent& event);
    // The folders opened in earlier runs, again; those gone are forgotten.
    void ReopenKeptFolders();

    std::vector<std::unique_ptr<Device>> devices_;
    RiGrid* grid_ = nullptr;
    bool loaded_ = false;
    VoWordButton* scan_button_ = nullptr;
    VoWordButton* open_folder_button_ = nullptr;
    wxRect details_area_;
    wxString details_line_;
    FolderQuestion ask_folder_ = &VoRecoveryListWindow::AskFolderWithDialog;
    wxBitmap page_background_;
    const FaceRect* description1_ = nullptr;
    const FaceRect* description2_ = nullptr;
    const FaceRect* description1_font_ = nullptr;
    const FaceRect* description2_font_ = nullptr;
    wxStaticText* empty_hint_ = nullptr;  // only when no backup was found
    Device* unlocking_ = nullptr;          // the backup whose unlock is running
    UnlockBusyBox* unlock_busy_ = nullptr;  // a child window: wx owns it
    // Last: stopped and waited for before the devices its tasks use go.
    TaskGroup tasks_;

    wxDECLARE_DYNAMIC_CLASS(VoRecoveryListWindow);
    wxDECLARE_EVENT_TABLE();
};

#endif

// The first page: every backup on the computer as a row of a grid, two lines
// of explanation, and "Start Scan", which hands the chosen backup to the
// kind browser page.
#ifndef QUILLORY_WINDOW_CONTENT_VO_RECOVERY_LIST_WINDOW_H
#define QUILLORY_WINDOW_CONTENT_VO_RECOVERY_LIST_WINDOW_H

#include "domain/kind_obj.h"
#include "domain/mub_subject.h"
#include "domain/task_group.h"

#include <wx/bitmap.h>
#include <wx/control.h>

#include <memory>
#include <vector>

class wxThreadEvent;

class RiGrid;
class UnlockBusyBox;
class VoWordButton;
class wxStaticText;
struct FaceRect;

class VoRecoveryListWindow : public wxControl, public MubObserver, public MubSubject {
public:
    enum { kScanButtonId = 0 };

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

    RiGrid* grid() const { return grid_; }
    VoWordButton* scan_button() const { return scan_button_; }
    const std::vector<std::unique_ptr<Device>>& devices() const { return devices_; }
    // Null while no unlock runs.
    UnlockBusyBox* unlock_busy_box() const { return unlock_busy_; }

private:
    void SetTexts();
    void ShowEmptyHint();
    void OnPaint(wxPaintEvent& event);
    void OnStartScan(wxCommandEvent& event);
    // Encrypted backups: the password first, the unlock off the GUI thread.
    void AskPassword(Device* device, const wxString& question);
    void OnUnlockDone(wxThreadEvent& event);
    void CloseUnlockBusyBox();
    void HandOver(Device* device);
    void OnFirstIdle(wxIdleEvent& event);
    void OnScanButtonSize(wxSizeEvent& event);

    std::vector<std::unique_ptr<Device>> devices_;
    RiGrid* grid_ = nullptr;
    bool loaded_ = false;
    VoWordButton* scan_button_ = nullptr;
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

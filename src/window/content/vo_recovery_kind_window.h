// The second page, where the work happens: scans the backup handed over by
// the list page, shows the count of each kind in a tree, the items of the
// selected kind in a grid (a conversation view for messages, thumbnail grids
// for photos), and writes the checked items into a folder.
//
// The operations are spread over files by role: the page and its progress
// here, the item and thumbnail grids in _grids.cpp and _thumbnails.cpp, the
// Recover action in _recover.cpp.
#ifndef QUILLORY_WINDOW_CONTENT_VO_RECOVERY_KIND_WINDOW_H
#define QUILLORY_WINDOW_CONTENT_VO_RECOVERY_KIND_WINDOW_H

#include "domain/kind_obj.h"
#include "domain/mub_subject.h"
#include "domain/task_group.h"
#include "window/content/area_hint.h"
#include "window/content/kept_checks.h"
#include "window/content/task_progress.h"

#include <wx/arrstr.h>
#include <wx/bitmap.h>
#include <wx/control.h>
#include <wx/treebase.h>

#include <array>
#include <functional>
#include <vector>

class RiGrid;
class VoKindMessageWindow;
class VoPhotoCheckCellRender;
class VoTreeCtrl;
class VoWordButton;
class wxCheckBox;
class wxGauge;
class wxGridEvent;
class wxThreadEvent;

class VoRecoveryKindWindow : public wxControl, public MubObserver, public MubSubject {
public:
    enum { kBackId = 0, kRecoverId = 1, kTreeId = 2, kCheckAllId = 3 };

    VoRecoveryKindWindow() = default;

    // The page is borderless: the background draws its frame.
    bool Create(const wxBitmap& background, wxWindow* parent, wxWindowID id,
                const wxPoint& position, const wxSize& size,
                const wxValidator& validator = wxDefaultValidator);

    // Sets every text again in the current language, keeping the counts.
    void RefreshTexts();

    // The list page hands over the Device to show: scans it, or shows what
    // an earlier scan found.
    void Update(MubSubject* subject, wxIntPtr value) override;
    using wxControl::Update;

    // Progress of the background work: the gauge and the Back button.
    void TaskStarted();
    void TaskFinished();
    // The scan, thumbnail and export tasks; stopping them is waiting for
    // them (the window is closing).
    TaskGroup& tasks() { return tasks_; }

    // Appends the indices of the checked items of the shown kind; none before
    // any kind was shown.
    void CollectChecked(std::vector<int>* indices);

    // Asks the user for the output folder of an export; empty when cancelled.
    // The folder dialog by default; tests answer it themselves, as a native
    // dialog that was never shown has no folder to give.
    using FolderQuestion = std::function<wxString(wxWindow* parent)>;
    void SetFolderQuestion(FolderQuestion question) { ask_folder_ = std::move(question); }
    static wxString AskFolderWithDialog(wxWindow* parent);

    // For tests and the benchmark: the page's parts.
    VoTreeCtrl* kind_tree() const { return kind_tree_; }
    RiGrid* item_grid() const { return item_grid_; }
    RiGrid* thumbnail_grid(int code) const;
    RiGrid* current_grid() const { return current_grid_; }
    VoWordButton* back_button() const { return back_button_; }
    VoWordButton* recover_button() const { return recover_button_; }
    wxCheckBox* check_all() const { return check_all_; }
    wxGauge* gauge() const { return gauge_; }
    VoKindMessageWindow* message_view() const { return message_view_; }
    wxTreeItemId kind_item(int code) const { return kind_items_[static_cast<size_t>(code)]; }
    int current_kind() const { return current_kind_; }
    // Says why the kind on screen shows less than the backup held.
    const AreaHint& unread_hint() const { return unread_hint_; }
    bool busy() const { return !progress_.Idle(); }

private:
    // Page (vo_recovery_kind_window.cpp).
    void SetTexts(bool initial);
    void SetKindText(int code, int count);
    // The kind's icon, or the warning mark when its database could not be read.
    void SetKindMark(int code, int read_status);
    void ShowKindStatus(int code);
    int KindOfItem(const wxTreeItemId& item) const;
    void OnPaint(wxPaintEvent& event);
    void OnBack(wxCommandEvent& event);
    void OnKindLoaded(wxThreadEvent& event);
    void OnThumbnailsDone(wxThreadEvent& event);
    void OnKindSelected(wxTreeEvent& event);
    void OnRecoverButtonSize(wxSizeEvent& event);
    void ShowRecordKind(int code);
    void ShowPhotoKind(int code);
    // Keeps the checks of the kind on screen before another takes its place.
    void KeepShownChecks();
    bool StartTask(void* context, void (*run)(void*));

    // Item and thumbnail grids (vo_recovery_kind_window_grids.cpp).
    void SetupItemGrid(RiGrid* grid);
    void SetupThumbnailGrid(RiGrid* grid);
    void SetColumns(int code);
    void FillKind(int code);
    void AddItemRow(const wxArrayString& values);
    VoPhotoCheckCellRender* CheckOf(RiGrid* grid, int row, int col) const;
    // Calls `visit` with the index and check box of every item on screen.
    void ForEachShownCheck(const std::function<void(int, VoPhotoCheckCellRender&)>& visit) const;
    int PhotoCount() const;
    void OnItemCellClick(wxGridEvent& event);
    void OnThumbnailCellClick(wxGridEvent& event);
    void OnItemSelectCell(wxGridEvent& event);
    void OnCheckAll(wxCommandEvent& event);

    // Thumbnails (vo_recovery_kind_window_thumbnails.cpp).
    void RequestThumbnails(RecordList* records);
    void OnThumbnailBatch(wxThreadEvent& event);
    void AddThumbnailRows(RiGrid* grid, const RecordList& photos, int first, int last);

    // Recover (vo_recovery_kind_window_recover.cpp).
    void OnRecover(wxCommandEvent& event);
    void OnExportDone(wxThreadEvent& event);

    VoWordButton* back_button_ = nullptr;
    VoWordButton* recover_button_ = nullptr;
    TaskProgress progress_;
    wxGauge* gauge_ = nullptr;
    wxCheckBox* check_all_ = nullptr;
    RiGrid* item_grid_ = nullptr;
    int shown_conversation_ = -1;
    int grid_width_ = 0;
    int grid_height_ = 0;
    int grid_x_ = 0;
    int grid_y_ = 0;
    VoTreeCtrl* kind_tree_ = nullptr;
    Device* device_ = nullptr;
    wxBitmap page_background_;
    wxTreeItemId current_item_;
    int current_kind_ = -1;  // none shown yet
    RecordList* current_records_ = nullptr;
    KeptChecks kept_checks_;
    AreaHint unread_hint_;
    std::array<wxTreeItemId, kKindCount> kind_items_;
    VoKindMessageWindow* message_view_ = nullptr;
    RiGrid* camera_roll_grid_ = nullptr;
    bool camera_roll_requested_ = false;
    RiGrid* photos_grid_ = nullptr;
    bool photos_requested_ = false;
    RiGrid* current_grid_ = nullptr;
    wxBitmap placeholder_;  // stands in for photos that cannot be read
    FolderQuestion ask_folder_ = &VoRecoveryKindWindow::AskFolderWithDialog;
    // Last: stopped and waited for before anything its tasks use goes.
    TaskGroup tasks_;

    wxDECLARE_DYNAMIC_CLASS(VoRecoveryKindWindow);
    wxDECLARE_EVENT_TABLE();
};

#endif

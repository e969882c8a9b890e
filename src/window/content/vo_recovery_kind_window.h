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
#include "window/content/photo_cells.h"
#include "window/content/task_progress.h"

#include <wx/arrstr.h>
#include <wx/bitmap.h>
#include <wx/control.h>
#include <wx/treebase.h>
#include <wx/weakref.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class PhotoThumbnails;
class RecordDetailWindow;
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
    enum { kBackId = 0, kRecoverId = 1, kTreeId = 2, kCheckAllId = 3, kDeletedOnlyId = 4 };

    VoRecoveryKindWindow();
    ~VoRecoveryKindWindow() override;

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

    // Asks the user for the output folder of an export, starting in `start`
    // (the folder of the last export, else the documents folder); empty when
    // cancelled. The folder dialog by default; tests answer it themselves, as
    // a native dialog that was never shown has no folder to give.
    using FolderQuestion = std::function<wxString(wxWindow* parent, const wxString& start)>;
    void SetFolderQuestion(FolderQuestion question) { ask_folder_ = std::move(question); }
    static wxString AskFolderWithDialog(wxWindow* parent, const wxString& start);

    // For tests and the benchmark: the page's parts.
    VoTreeCtrl* kind_tree() const { return kind_tree_; }
    RiGrid* item_grid() const { return item_grid_; }
    RiGrid* thumbnail_grid(int code) const;
    RiGrid* current_grid() const { return current_grid_; }
    VoWordButton* back_button() const { return back_button_; }
    VoWordButton* recover_button() const { return recover_button_; }
    wxCheckBox* check_all() const { return check_all_; }
    // Above the grid: shows only the deleted items of every kind.
    wxCheckBox* deleted_only() const { return deleted_only_; }
    // The record index of each item on screen in a grid (row by row, cell by
    // cell for the thumbnails): every record, or the deleted ones only.
    const std::vector<int>& shown_records(const RiGrid* grid) const;
    // The cells of a photo kind's thumbnail grid, and the pictures they show.
    const PhotoCells& photo_cells(int code) const;
    PhotoThumbnails& thumbnails() { return *thumbnails_; }
    // What the tree item of a kind says in its tooltip: both counts in full.
    wxString KindToolTip(int code) const;
    wxGauge* gauge() const { return gauge_; }
    VoKindMessageWindow* message_view() const { return message_view_; }
    wxTreeItemId kind_item(int code) const { return kind_items_[static_cast<size_t>(code)]; }
    int current_kind() const { return current_kind_; }
    // The window showing a record whole; null when none is open.
    RecordDetailWindow* detail_window() const { return detail_window_.get(); }
    // What the item grid's cell says in its tooltip: its whole text when it
    // shows less, the fields a summing cell stands for; empty otherwise.
    wxString CellToolTip(int row, int col) const;
    // Says why the kind on screen shows less than the backup held.
    const AreaHint& unread_hint() const { return unread_hint_; }
    bool busy() const { return !progress_.Idle(); }
    // Back was confirmed during a scan: the page goes once its tasks ended.
    bool leaving() const { return leaving_; }

private:
    // Page (vo_recovery_kind_window.cpp).
    void SetTexts(bool initial);
    // The tree item's text from the kind's records (none: 0): how many, how
    // many of them deleted, in the longest form that fits the tree. Every
    // kind with deleted records uses the same form, so the counts read alike.
    void SetKindText(int code, const RecordList* records);
    // Sets the kind's text in the first of its forms, from `first` on, that
    // fits the tree; which one it took.
    size_t FitKindText(int code, const RecordList* records, size_t first);
    // Every kind's text; without counts before a scan and after Back.
    void SetKindTexts(bool with_counts);
    // The records the scan delivered for the kind; null before.
    const RecordList* KindRecords(int code) const;
    // The kind's icon, or the warning mark when its database could not be read.
    void SetKindMark(int code, int read_status);
    void ShowKindStatus(int code);
    int KindOfItem(const wxTreeItemId& item) const;
    void OnPaint(wxPaintEvent& event);
    void OnBack(wxCommandEvent& event);
    void OnTaskEnded(wxThreadEvent& event);
    // Back, once nothing runs that reads the backup's records.
    void GoBack();
    // Queued behind what the ended tasks posted.
    void LeaveAfterTasks();
    // Back is there when nothing runs, and during a scan to stop it.
    void UpdateBackButton();
    void OnKindLoaded(wxThreadEvent& event);
    void OnCarvedLoaded(wxThreadEvent& event);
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
    // Labels and widths of the kind's columns in `room` pixels, by default
    // the item grid's.
    void SetColumns(int code, int room = -1);
    void FillKind(int code);
    // Writes the value words of the kind on screen again, in the language
    // now in use.
    void ShowValueWords(int code);
    void AddItemRow(const wxArrayString& values);
    VoPhotoCheckCellRender* CheckOf(RiGrid* grid, int row, int col) const;
    // Calls `visit` with the index and check box of every row of the item grid.
    void ForEachItemCheck(const std::function<void(int, VoPhotoCheckCellRender&)>& visit) const;
    // Checks each item on screen whose record index `checked` answers true for.
    void SetShownChecks(const std::function<bool(int index)>& checked);
    void OnItemCellClick(wxGridEvent& event);
    void OnThumbnailCellClick(wxGridEvent& event);
    void OnItemSelectCell(wxGridEvent& event);
    void OnCheckAll(wxCommandEvent& event);
    void OnDeletedOnly(wxCommandEvent& event);
    void OnTreeToolTip(wxTreeEvent& event);
    // Whether the filter lets the record on screen.
    bool Shows(const NkBase& record) const;
    void OnGridWindowSize(wxSizeEvent& event);
    static int ColumnRoom(const RiGrid* grid);
    // The record of an item grid row; null outside the shown record kind.
    const NkBase* ItemRecord(int row) const;
    void ShowItemDetails(int row);
    void OnItemCellDoubleClick(wxGridEvent& event);
    void OnItemGridKey(wxKeyEvent& event);
    void OnItemGridMotion(wxMouseEvent& event);

    // Thumbnails (vo_recovery_kind_window_thumbnails.cpp).
    PhotoCells& CellsOf(const RiGrid* grid);
    // Fills the shown thumbnail grid with the kind's photos under the
    // filter, unless it shows them already.
    void FillThumbnails();
    // Asks for the pictures of the rows in view of the shown thumbnail grid.
    void LookAtThumbnails();
    void OnThumbnailGridPaint(wxPaintEvent& event);
    void OnPhotoThumbnail(wxThreadEvent& event);

    // Recover (vo_recovery_kind_window_recover.cpp).
    void OnRecover(wxCommandEvent& event);
    void OnExportDone(wxThreadEvent& event);

    VoWordButton* back_button_ = nullptr;
    VoWordButton* recover_button_ = nullptr;
    TaskProgress progress_;
    int scan_kinds_left_ = 0;  // the notifications the running scan has still to deliver
    bool leaving_ = false;
    wxGauge* gauge_ = nullptr;
    wxCheckBox* check_all_ = nullptr;
    wxCheckBox* deleted_only_ = nullptr;
    // Record index per row of the item grid.
    std::vector<int> item_rows_;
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
    size_t kind_text_form_ = 0;  // the form the tree's deleted counts share
    VoKindMessageWindow* message_view_ = nullptr;
    RiGrid* camera_roll_grid_ = nullptr;
    PhotoCells camera_roll_cells_;
    RiGrid* photos_grid_ = nullptr;
    PhotoCells photos_cells_;
    RiGrid* current_grid_ = nullptr;
    wxBitmap placeholder_;  // stands in for photos that cannot be read
    // Made as the user scrolls, outside the page's progress: scrolling
    // leaves the gauge and Back alone, and Back forgets what is still being
    // made. Their pool's threads post to the page: gone before it.
    std::unique_ptr<PhotoThumbnails> thumbnails_;
    FolderQuestion ask_folder_ = &VoRecoveryKindWindow::AskFolderWithDialog;
    wxWeakRef<RecordDetailWindow> detail_window_;
    // Last: stopped and waited for before anything its tasks use goes.
    TaskGroup tasks_;

    wxDECLARE_DYNAMIC_CLASS(VoRecoveryKindWindow);
    wxDECLARE_EVENT_TABLE();
};

#endif

/*
 * Runs the page of a scanned backup. A tree of kinds on the left carries item and deleted counts
 * and an unread mark. A grid on the right shows the chosen kind: a record grid, which for messages
 * is narrowed beside the conversation view, or one of two thumbnail grids for the photo kinds.
 * Update takes the device and either reuses its results or starts a scan task. The scan reports
 * each kind and its carved records as thread events, and each event moves the gauge one step. Back
 * waits for every page task to end, asking first if a scan is running, then GoBack resets the page
 * and notifies its observers.
 */
#include "window/content/vo_recovery_kind_window.h"

#include "app/product_info.h"
#include "domain/carved_records.h"
#include "domain/deleted_records.h"
#include "domain/domain_ib.h"
#include "domain/kind_status_text.h"
#include "domain/notification.h"
#include "window/base/face_file.h"
#include "window/base/face_paths.h"
#include "window/base/image_util.h"
#include "window/base/ri_grid.h"
#include "window/base/theme_images.h"
#include "window/base/vo_photo_check_cell_render.h"
#include "window/base/vo_tree_ctrl.h"
#include "window/base/vo_word_button.h"
#include "window/content/kind_columns.h"
#include "window/content/page_controls.h"
#include "window/content/photo_thumbnails.h"
#include "window/content/vo_kind_message_window.h"

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/gauge.h>
#include <wx/msgdlg.h>

#include <algorithm>
#include <iterator>

wxIMPLEMENT_DYNAMIC_CLASS(VoRecoveryKindWindow, wxControl);

// Every kind code is routed to OnKindLoaded, which takes the kind from the event's id.
wxBEGIN_EVENT_TABLE(VoRecoveryKindWindow, wxControl)
    EVT_PAINT(VoRecoveryKindWindow::OnPaint)
    EVT_BUTTON(VoRecoveryKindWindow::kBackId, VoRecoveryKindWindow::OnBack)
    EVT_BUTTON(VoRecoveryKindWindow::kRecoverId, VoRecoveryKindWindow::OnRecover)
    EVT_THREAD(kKindCallHistory, VoRecoveryKindWindow::OnKindLoaded)
    EVT_THREAD(kKindContacts, VoRecoveryKindWindow::OnKindLoaded)
    EVT_THREAD(kKindMessages, VoRecoveryKindWindow::OnKindLoaded)
    EVT_THREAD(kKindNotes, VoRecoveryKindWindow::OnKindLoaded)
    EVT_THREAD(kKindSafari, VoRecoveryKindWindow::OnKindLoaded)
    EVT_THREAD(kKindCalendar, VoRecoveryKindWindow::OnKindLoaded)
    EVT_THREAD(kKindReminders, VoRecoveryKindWindow::OnKindLoaded)
    EVT_THREAD(kKindVoiceMemos, VoRecoveryKindWindow::OnKindLoaded)
    EVT_THREAD(kKindCameraRoll, VoRecoveryKindWindow::OnKindLoaded)
    EVT_THREAD(kKindPhotos, VoRecoveryKindWindow::OnKindLoaded)
    EVT_THREAD(kNotifyCarvedRecords, VoRecoveryKindWindow::OnCarvedLoaded)
    EVT_THREAD(kNotifyPhotoThumbnail, VoRecoveryKindWindow::OnPhotoThumbnail)
    EVT_THREAD(kNotifyExportDone, VoRecoveryKindWindow::OnExportDone)
    EVT_THREAD(kNotifyTaskEnded, VoRecoveryKindWindow::OnTaskEnded)
    EVT_TREE_SEL_CHANGED(VoRecoveryKindWindow::kTreeId, VoRecoveryKindWindow::OnKindSelected)
    EVT_CHECKBOX(VoRecoveryKindWindow::kCheckAllId, VoRecoveryKindWindow::OnCheckAll)
    EVT_CHECKBOX(VoRecoveryKindWindow::kDeletedOnlyId, VoRecoveryKindWindow::OnDeletedOnly)
    EVT_TREE_ITEM_GETTOOLTIP(VoRecoveryKindWindow::kTreeId, VoRecoveryKindWindow::OnTreeToolTip)
wxEND_EVENT_TABLE()

namespace {

// The line of the "Deleted only" check box above the grid.
constexpr int kFilterLineHeight = 26;

// The kind's items, and the deleted records among them: a conversation
// counts once among the items and each of its deleted messages once.
struct KindCounts {
    int all = 0;
    int deleted = 0;
};

// A kind not loaded yet counts as zero items and zero deleted.
KindCounts CountsOf(const RecordList* records) {
    if (!records) return {};
    return {static_cast<int>(records->size()), static_cast<int>(CountDeleted(*records))};
}

}  // namespace

VoRecoveryKindWindow::VoRecoveryKindWindow() = default;

VoRecoveryKindWindow::~VoRecoveryKindWindow() = default;

// Order matters here. The placeholder bitmap and the thumbnail maker must exist before the
// thumbnail grids attach their cells to them. The buttons must exist before SetTexts labels them.
bool VoRecoveryKindWindow::Create(const wxBitmap& background, wxWindow* parent, wxWindowID id,
                                  const wxPoint& position, const wxSize& size,
                                  const wxValidator& validator) {
    page_background_ = background;
    if (!wxControl::Create(parent, id, position, size, wxBORDER_NONE, validator)) return false;
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    placeholder_ = ImageUtil::GetThemeBitmap(theme_image::kUnloadPicture);
    thumbnails_ = std::make_unique<PhotoThumbnails>(GetEventHandler());

    const FaceRect grid_area = FaceRectOrEmpty(face_path::kKindGrid);
    grid_x_ = grid_area.x;
    // The filter's line takes the top of the grid's area.
    grid_y_ = grid_area.y + kFilterLineHeight;
    grid_width_ = grid_area.width;
    grid_height_ = grid_area.height - kFilterLineHeight;
    const wxPoint grid_position(grid_x_, grid_y_);
    const wxSize grid_size(grid_width_, grid_height_);

    item_grid_ = new RiGrid;
    item_grid_->Create(this, wxID_ANY, grid_position, grid_size, wxWANTS_CHARS);
    SetupItemGrid(item_grid_);
    // No conversation is open until one is picked in the list.
    shown_conversation_ = -1;
    item_grid_->Bind(wxEVT_GRID_SELECT_CELL, &VoRecoveryKindWindow::OnItemSelectCell, this);
    item_grid_->Bind(wxEVT_GRID_CELL_LEFT_CLICK, &VoRecoveryKindWindow::OnItemCellClick, this);
    item_grid_->Bind(wxEVT_GRID_CELL_LEFT_DCLICK, &VoRecoveryKindWindow::OnItemCellDoubleClick, this);
    // Before the grid's own handling, which moves the cursor down on Enter.
    item_grid_->Bind(wxEVT_KEY_DOWN, &VoRecoveryKindWindow::OnItemGridKey, this);
    item_grid_->GetGridWindow()->Bind(wxEVT_MOTION, &VoRecoveryKindWindow::OnItemGridMotion, this);
    item_grid_->GetGridWindow()->Bind(wxEVT_SIZE, &VoRecoveryKindWindow::OnGridWindowSize, this);

    // Both thumbnail grids lie exactly over the record grid. Only one of the three is ever shown,
    // and these start hidden.
    for (RiGrid** grid : {&camera_roll_grid_, &photos_grid_}) {
        *grid = new RiGrid;
        (*grid)->Create(this, wxID_ANY, grid_position, grid_size, wxWANTS_CHARS);
        // The kind code is picked by which grid's pointer was just filled.
        const int code = *grid == camera_roll_grid_ ? kKindCameraRoll : kKindPhotos;
        CellsOf(*grid).Attach(*grid, code, thumbnails_.get(), &placeholder_);
        SetupThumbnailGrid(*grid);
        (*grid)->Bind(wxEVT_GRID_CELL_LEFT_CLICK, &VoRecoveryKindWindow::OnThumbnailCellClick, this);
        (*grid)->GetGridWindow()->Bind(wxEVT_SIZE, &VoRecoveryKindWindow::OnGridWindowSize, this);
        (*grid)->GetGridWindow()->Bind(wxEVT_PAINT, &VoRecoveryKindWindow::OnThumbnailGridPaint, this);
        (*grid)->Hide();
    }

    // "Check All" sits just below the grid. Its ".." label is replaced in SetTexts.
    check_all_ = new wxCheckBox(this, kCheckAllId, "..",
                                wxPoint(grid_x_ + 4, grid_y_ + grid_height_ + 2), wxDefaultSize, 0);
    check_all_->SetBackgroundColour(*wxWHITE);
    check_all_->SetForegroundColour(*wxBLACK);
    deleted_only_ = new wxCheckBox(this, kDeletedOnlyId, "..", wxPoint(grid_x_ + 4, grid_area.y + 2),
                                   wxDefaultSize, 0);
    deleted_only_->SetBackgroundColour(*wxWHITE);
    deleted_only_->SetForegroundColour(*wxBLACK);

    // The conversation view fills the grid's area right of the conversation list, and stays hidden
    // until messages are shown.
    message_view_ = new VoKindMessageWindow(
        this, wxID_ANY, wxPoint(grid_x_ + kConversationListWidth, grid_y_),
        wxSize(grid_width_ - kConversationListWidth, grid_height_));
    message_view_->Hide();

    const FaceRect gauge_area = FaceRectOrEmpty(face_path::kGauge);
    gauge_ = new wxGauge(this, wxID_ANY, 100, gauge_area.Position(), gauge_area.Size(),
                         wxBORDER_NONE | wxGA_HORIZONTAL);
    gauge_->SetValue(0);

    back_button_ = CreatePageButton(this, kBackId, FaceRectOrEmpty(face_path::kBackButton).Position(),
                                    page_background_);
    recover_button_ = CreatePageButton(this, kRecoverId,
                                       FaceRectOrEmpty(face_path::kRecoverButton).Position(),
                                       page_background_);
    // A new label can resize Recover, and the handler then moves both buttons and the gauge.
    recover_button_->Bind(wxEVT_SIZE, &VoRecoveryKindWindow::OnRecoverButtonSize, this);

    const FaceRect tree_area = FaceRectOrEmpty(face_path::kTree);
    kind_tree_ = new VoTreeCtrl;
    kind_tree_->Create(this, kTreeId, tree_area.Position(), tree_area.Size(),
                       wxBORDER_NONE | wxTR_HIDE_ROOT | wxTR_LINES_AT_ROOT | wxTR_HAS_BUTTONS);
    if (const FaceRect* colour = GetFaceRect(face_path::kTreeColour))
        kind_tree_->SetBackgroundColour(colour->Colour());
    kind_tree_->SetIndent(4);
    const wxTreeItemId root = kind_tree_->AddRoot("root");
    // The tree items are appended in code order, each with the image of its own code; kind_items_
    // is indexed by code, and KindOfItem maps an item back.
    for (int code = 0; code < kKindCount; ++code)
        kind_items_[static_cast<size_t>(code)] = kind_tree_->AppendItem(root, wxString(), code, code);

    wxEvtHandler* handler = GetEventHandler();
    // Posts kNotifyTaskEnded to this page whenever a page task ends; OnTaskEnded uses it to finish
    // a Back that is waiting.
    tasks_.SetEndedNotice([handler] { PostNotification(handler, kNotifyTaskEnded); });

    SetTexts(true);
    return true;
}

// Null for every kind other than the two photo kinds.
RiGrid* VoRecoveryKindWindow::thumbnail_grid(int code) const {
    return code == kKindCameraRoll ? camera_roll_grid_ : code == kKindPhotos ? photos_grid_ : nullptr;
}

// Null without a device, for an invalid code, and for a kind whose records have not arrived.
const RecordList* VoRecoveryKindWindow::KindRecords(int code) const {
    return device_ && IsKindCode(code) ? device_->results[static_cast<size_t>(code)].get() : nullptr;
}

// The form index only grows. When one kind needs a shorter form than before, every other kind is
// fitted again starting at that form. Their own results are not kept in kind_text_form_.
void VoRecoveryKindWindow::SetKindText(int code, const RecordList* records) {
    const size_t form = FitKindText(code, records, kind_text_form_);
    if (form <= kind_text_form_) return;
    // A shorter form from now on: the kinds set before take it too.
    kind_text_form_ = form;
    for (int other = 0; other < kKindCount; ++other)
        if (other != code) FitKindText(other, KindRecords(other), kind_text_form_);
}

// Tries the forms from `first` on, setting each and measuring it, and returns the first that fits
// inside the tree's width less 2. The count-only form is set without measuring. Example: with
// `first` 1, a label too wide for the short form ends as form 2. A kind with no deleted records is
// always plain and returns 0.
size_t VoRecoveryKindWindow::FitKindText(int code, const RecordList* records, size_t first) {
    const wxTreeItemId item = kind_items_[static_cast<size_t>(code)];
    const KindCounts counts = CountsOf(records);
    const wxString label = wxGetTranslation(KindViewOf(code).tree_label);
    if (counts.deleted == 0) {
        kind_tree_->SetItemText(item, wxString::Format("%s (%d)", label, counts.all));
        return 0;
    }
    // The tree is narrow: the words go when they do not fit, then the
    // deleted count; the tooltip says both counts in full.
    const wxString forms[] = {
        wxString::Format(_(L"%s (%d · %d deleted)"), label, counts.all, counts.deleted),
        wxString::Format(L"%s (%d · %d)", label, counts.all, counts.deleted),
        wxString::Format("%s (%d)", label, counts.all),
    };
    wxClientDC dc(kind_tree_);
    dc.SetFont(kind_tree_->GetFont());
    // `first` is clamped, so a start past the last form goes straight to the count-only text.
    const size_t last = std::size(forms) - 1;
    for (size_t form = std::min(first, last); form < last; ++form) {
        kind_tree_->SetItemText(item, forms[form]);
        wxRect text;
        // The text-only bounding rectangle gives where the label starts; an item without one, such
        // as an item scrolled out of view, counts as not fitting.
        if (kind_tree_->GetBoundingRect(item, text, true) &&
            text.x + dc.GetTextExtent(forms[form]).x < kind_tree_->GetClientSize().x - 2)
            return form;
    }
    kind_tree_->SetItemText(item, forms[last]);
    return last;
}

// Starting again at form 0 lets a new set of counts use the long form again.
void VoRecoveryKindWindow::SetKindTexts(bool with_counts) {
    kind_text_form_ = 0;
    for (int code = 0; code < kKindCount; ++code) SetKindText(code, with_counts ? KindRecords(code) : nullptr);
}

// A kind with no deleted records gives an empty tooltip, since its label already says everything.
wxString VoRecoveryKindWindow::KindToolTip(int code) const {
    if (!IsKindCode(code)) return wxString();
    const KindCounts counts = CountsOf(KindRecords(code));
    if (counts.deleted == 0) return wxString();
    return wxString::Format(_("%s: %d in all, %d deleted"), wxGetTranslation(KindViewOf(code).tree_label),
                            counts.all, counts.deleted);
}

void VoRecoveryKindWindow::OnTreeToolTip(wxTreeEvent& event) {
    event.SetToolTip(KindToolTip(KindOfItem(event.GetItem())));
}

// An unread status puts the warning image in place of the kind's own image.
void VoRecoveryKindWindow::SetKindMark(int code, int read_status) {
    const wxTreeItemId item = kind_items_[static_cast<size_t>(code)];
    const int image = IsUnreadStatus(read_status) ? VoTreeCtrl::kWarningImage : code;
    // Selected too: the kind on screen is the one whose mark matters.
    kind_tree_->SetItemImage(item, image, wxTreeItemIcon_Normal);
    kind_tree_->SetItemImage(item, image, wxTreeItemIcon_Selected);
}

void VoRecoveryKindWindow::ShowKindStatus(int code) {
    if (!device_ || !IsKindCode(code)) {
        unread_hint_.Hide();
        return;
    }
    // The hint goes on the conversation view for messages, on the shown grid otherwise, and with
    // no grid on no window.
    const size_t index = static_cast<size_t>(code);
    // Messages: the conversation view beside the narrowed list has the room.
    wxWindow* area = code == kKindMessages ? static_cast<wxWindow*>(message_view_)
                     : current_grid_       ? current_grid_->GetGridWindow()
                                           : nullptr;
    unread_hint_.Show(area, KindStatusSentence(device_->read_status[index], device_->unread_database[index]));
}

// -1 for the hidden root and any item not of a kind.
int VoRecoveryKindWindow::KindOfItem(const wxTreeItemId& item) const {
    for (int code = 0; code < kKindCount; ++code)
        if (kind_items_[static_cast<size_t>(code)] == item) return code;
    return -1;
}

// Used on creation and again for a language change. Each check box is resized to its best size
// after its label changes. The shown kind's columns are set again, and after creation the words in
// its cells are shown again too.
void VoRecoveryKindWindow::SetTexts(bool initial) {
    back_button_->SetLabelAndFont(_("Back"), PageButtonFont());
    recover_button_->SetLabelAndFont(_("Recover"), PageButtonFont());
    check_all_->SetLabel(_("Check All"));
    check_all_->SetSize(check_all_->GetBestSize());
    deleted_only_->SetLabel(_("Deleted only"));
    deleted_only_->SetSize(deleted_only_->GetBestSize());

    // The page shows no counts before a scan and after Back.
    SetKindTexts(IsShown());
    if (initial) kind_tree_->Unselect();

    const int shown = current_item_.IsOk() ? KindOfItem(current_item_) : -1;
    if (HasItemColumns(shown)) {
        SetColumns(shown);
        if (!initial) ShowValueWords(shown);
    }
    if (current_kind_ >= 0) ShowKindStatus(current_kind_);
}

// Refresh and then an immediate Update, so the new texts appear at once rather than at the next
// idle paint.
void VoRecoveryKindWindow::RefreshTexts() {
    SetTexts(false);
    Refresh(true);
    wxControl::Update();
}

// The background style is paint-only, so this bitmap is all that is drawn behind the children;
// without a valid one nothing is drawn.
void VoRecoveryKindWindow::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    if (page_background_.IsOk()) dc.DrawBitmap(page_background_, 0, 0, false);
}

// Example: client width 800 and Recover 100 wide give Recover x 690; Back 90 wide then sits at
// 600; a gauge at x 20 becomes 570 wide.
void VoRecoveryKindWindow::OnRecoverButtonSize(wxSizeEvent&) {
    // The two buttons touch, right-aligned; the gauge takes the room left.
    const wxRect recover = recover_button_->GetRect();
    const int recover_x = GetClientSize().x - recover.width - 10;
    recover_button_->Move(recover_x, recover.y);
    const int back_x = recover_x - back_button_->GetSize().x;
    back_button_->Move(back_x, recover.y);
    const wxRect gauge = gauge_->GetRect();
    gauge_->SetSize(gauge.x, gauge.y, back_x - gauge.x - 10, gauge.height);
}

// `value` carries the Device. The checks kept earlier for this device come back, and thumbnails
// now read from its backup entry. Results for call history mean the backup was scanned before.
// Selecting call history then shows it through OnKindSelected.
void VoRecoveryKindWindow::Update(MubSubject*, wxIntPtr value) {
    auto* device = reinterpret_cast<Device*>(value);
    NK_CHECK_SOUND(device);
    device_ = device;
    kept_checks_.UseFor(device_);
    thumbnails_->Reset(device_->entry);
    Show(true);

    if (device_->results[kKindCallHistory]) {
        // Scanned before: the results are still here.
        SetKindTexts(true);
        for (int code = 0; code < kKindCount; ++code) SetKindMark(code, device_->read_status[static_cast<size_t>(code)]);
        kind_tree_->SelectItem(kind_items_[kKindCallHistory]);
        return;
    }
    progress_.StartMany(DomainIB::kScanNotifications);  // one per notification of the scan
    // Back stays enabled while this is above zero, so a running scan can be left.
    scan_kinds_left_ = DomainIB::kScanNotifications;
    UpdateBackButton();
    auto* param = new TaskParam;
    param->device = device_;
    param->target = GetEventHandler();
    // When the scan cannot start, each expected step is finished at once, so the progress returns
    // to idle and Back works again.
    if (!StartTask(param, &DomainIB::ScanBackup)) {
        delete param;
        scan_kinds_left_ = 0;
        for (int step = 0; step < DomainIB::kScanNotifications; ++step) TaskFinished();
    }
}

bool VoRecoveryKindWindow::StartTask(void* context, void (*run)(void*)) {
    return StartPageTask(tasks_, context, run);
}

// The payload is owned from here, so it is freed even when the device is gone. A null list becomes
// an empty one, because a non-null result is what makes a kind selectable. Each event, used or
// not, ends one scan step.
void VoRecoveryKindWindow::OnKindLoaded(wxThreadEvent& event) {
    const int code = event.GetId();
    std::unique_ptr<RecordList> records(event.GetPayload<RecordList*>());
    if (device_ && IsKindCode(code)) {
        device_->read_status[static_cast<size_t>(code)] = event.GetInt();
        device_->unread_database[static_cast<size_t>(code)] = event.GetString();
        SetKindMark(code, event.GetInt());
        device_->results[static_cast<size_t>(code)] =
            records ? std::move(records) : std::make_unique<RecordList>();
        SetKindText(code, KindRecords(code));
        // Calls are on screen as soon as they arrive.
        if (code == kKindCallHistory) kind_tree_->SelectItem(kind_items_[kKindCallHistory]);
    }
    if (scan_kinds_left_ > 0) --scan_kinds_left_;
    TaskFinished();
}

// The kind comes in the event's int here, not its id. Carved records are added to the kind's list,
// which is created if empty. The rows are redrawn only when that kind is the one on screen in the
// record grid. The checks are kept first, so that filling again does not clear them.
void VoRecoveryKindWindow::OnCarvedLoaded(wxThreadEvent& event) {
    const int code = event.GetInt();
    std::unique_ptr<RecordList> carved(event.GetPayload<RecordList*>());
    if (device_ && IsKindCode(code) && carved && !carved->empty()) {
        std::unique_ptr<RecordList>& records = device_->results[static_cast<size_t>(code)];
        if (!records) records = std::make_unique<RecordList>();
        AddCarvedRecords(code, carved.get(), records.get());
        SetKindText(code, records.get());
        // The kind on screen shows its new rows; its checks stay.
        if (code == current_kind_ && current_grid_ == item_grid_) {
            KeepShownChecks();
            ShowRecordKind(code);
        }
    }
    if (scan_kinds_left_ > 0) --scan_kinds_left_;
    TaskFinished();
}

void VoRecoveryKindWindow::TaskStarted() {
    progress_.Started();
    UpdateBackButton();
    gauge_->SetValue(progress_.Percent());
}

void VoRecoveryKindWindow::TaskFinished() {
    progress_.Finished();
    UpdateBackButton();
    gauge_->SetValue(progress_.Percent());
}

// Back is enabled when nothing runs, or while a scan still has kinds to report. Example: 3 kinds
// left gives enabled; once none are left but a task still runs, it is disabled.
void VoRecoveryKindWindow::UpdateBackButton() {
    back_button_->Enable(!leaving_ && (progress_.Idle() || scan_kinds_left_ > 0));
}

// Nothing to keep while no kind is shown.
void VoRecoveryKindWindow::KeepShownChecks() {
    if (current_kind_ < 0) return;
    std::vector<int> checked;
    CollectChecked(&checked);
    // Collected in screen order, which is record order.
    kept_checks_.KeepShown(current_kind_, shown_records(current_grid_), checked);
}

// The previous kind's checks are saved before anything changes. The record grid gets its full
// width back, as messages narrow it. A kind whose records have not arrived is not shown.
void VoRecoveryKindWindow::OnKindSelected(wxTreeEvent& event) {
    event.Skip();
    KeepShownChecks();
    unread_hint_.Hide();
    current_item_ = event.GetItem();
    shown_conversation_ = -1;
    if (item_grid_->GetSize().x != grid_width_) item_grid_->SetSize(grid_width_, grid_height_);
    check_all_->SetValue(false);

    const int code = KindOfItem(current_item_);
    if (code < 0 || !device_ || !device_->results[static_cast<size_t>(code)]) return;
    if (code == kKindCameraRoll || code == kKindPhotos) {
        ShowPhotoKind(code);
    } else {
        ShowRecordKind(code);
    }
    ShowKindStatus(code);
}

// The checks are restored by record index after the grid is filled, and the conversation view is
// shown only for messages.
void VoRecoveryKindWindow::ShowRecordKind(int code) {
    current_kind_ = code;
    current_grid_ = item_grid_;
    current_records_ = device_->results[static_cast<size_t>(code)].get();
    camera_roll_grid_->Hide();
    photos_grid_->Hide();
    item_grid_->Show();
    FillKind(code);
    SetShownChecks([&](int index) { return kept_checks_.IsChecked(code, index); });
    message_view_->Show(code == kKindMessages);
}

// Only the matching thumbnail grid is shown. LookAtThumbnails runs after the refresh, with the
// grid on screen.
void VoRecoveryKindWindow::ShowPhotoKind(int code) {
    current_kind_ = code;
    current_grid_ = thumbnail_grid(code);
    current_records_ = device_->results[static_cast<size_t>(code)].get();
    // The cells at once, their pictures as they are made.
    FillThumbnails();
    SetShownChecks([&](int index) { return kept_checks_.IsChecked(code, index); });
    item_grid_->Hide();
    camera_roll_grid_->Show(current_grid_ == camera_roll_grid_);
    photos_grid_->Show(current_grid_ == photos_grid_);
    message_view_->Hide();
    current_grid_->Refresh(false);
    LookAtThumbnails();
}

// With nothing running, Back leaves at once; otherwise it asks before stopping.
void VoRecoveryKindWindow::OnBack(wxCommandEvent&) {
    if (leaving_) return;
    if (progress_.Idle()) {
        GoBack();
        return;
    }
    // Work runs only with Back enabled during a scan.
    if (wxMessageBox(_("The scan is still running. Stop it and go back to the backup list?"),
                     ProductInfo::GetProductTitle(), wxYES_NO | wxCENTRE | wxICON_QUESTION,
                     this) != wxYES) {
        return;
    }
    // The scan may have ended while the question was open.
    if (progress_.Idle()) {
        GoBack();
        return;
    }
    leaving_ = true;
    UpdateBackButton();
    // If some task still runs, OnTaskEnded finishes leaving once the last one ends. CallAfter lets
    // the events queued before it be handled first.
    tasks_.StopRunning();
    // The tasks read the records and post to this page: the page goes only
    // once each has ended, after what they queued before ending.
    if (tasks_.AllEnded()) CallAfter(&VoRecoveryKindWindow::LeaveAfterTasks);
}

void VoRecoveryKindWindow::OnTaskEnded(wxThreadEvent&) {
    if (leaving_ && tasks_.AllEnded()) CallAfter(&VoRecoveryKindWindow::LeaveAfterTasks);
}

// GoBack clears leaving_, so the later of several queued calls do nothing.
void VoRecoveryKindWindow::LeaveAfterTasks() {
    if (leaving_) GoBack();  // once, however many tasks reported their end
}

// Resets the page to its state before Update. The kept checks and the device's results survive,
// unless a stopped scan left some kinds out.
void VoRecoveryKindWindow::GoBack() {
    // The grids go; the checks stay for a return to this backup. Kept before
    // a stopped scan's records are dropped: the shown grid reads them.
    KeepShownChecks();
    // Pictures still being made are of no use now.
    thumbnails_->Reset(nullptr);
    if (leaving_) {
        // A stopped scan left some kinds out: the next visit scans again.
        if (scan_kinds_left_ > 0 && device_)
            for (auto& records : device_->results) records.reset();
        leaving_ = false;
        scan_kinds_left_ = 0;
        // A fresh progress, so the next visit starts from idle with no steps counted.
        progress_ = TaskProgress();
        gauge_->SetValue(0);
        UpdateBackButton();
    }
    current_kind_ = -1;
    current_grid_ = nullptr;
    current_records_ = nullptr;
    camera_roll_grid_->Hide();
    photos_grid_->Hide();
    item_grid_->Show();
    item_grid_->DeleteAllRows();
    item_rows_.clear();
    camera_roll_cells_.Clear();
    photos_cells_.Clear();
    SetKindTexts(false);
    // Every mark goes back to the kind's own image.
    for (int code = 0; code < kKindCount; ++code) SetKindMark(code, kKindRead);
    unread_hint_.Hide();
    kind_tree_->Unselect();
    message_view_->Clear();
    message_view_->Hide();
    Hide();
    // Tells the page's observers, with 0 as the value.
    Notify(0);
}

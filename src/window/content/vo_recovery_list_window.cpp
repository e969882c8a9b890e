/*
 * Lists the backups found on the computer as rows of a grid and, once the user picks one, unlocks
 * it when it needs a password and hands it to the next page through Notify. Create builds the
 * grid, the buttons and the face rectangles, then waits for the first idle time, when LoadList
 * fetches the devices and AppendRows fills one row for each, keeping row and device indexes equal.
 * A change of selection reaches ShowDetails after the grid has handled it. Start Scan, a double
 * click and Enter all end in StartScan; an encrypted backup goes through AskPassword and an unlock
 * task whose end arrives at OnUnlockDone, and unlocking_ keeps a second unlock from starting
 * meanwhile.
 */
#include "window/content/vo_recovery_list_window.h"

#include "app/product_info.h"
#include "domain/domain_ib.h"
#include "domain/notification.h"
#include "window/base/face_file.h"
#include "window/base/face_paths.h"
#include "window/base/ri_grid.h"
#include "window/base/vo_pdf_item_grid_cell_renderer.h"
#include "window/base/vo_word_button.h"
#include "window/content/backup_details_line.h"
#include "window/content/page_controls.h"
#include "window/content/password_entry_box.h"
#include "window/content/unlock_busy_box.h"

#include <wx/dcclient.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>

#include <algorithm>

// Lets wx create the page by its class name: the default constructor builds nothing, and Create
// must follow.
wxIMPLEMENT_DYNAMIC_CLASS(VoRecoveryListWindow, wxControl);

// The unlock task's end comes back as a thread event with kNotifyUnlockDone, handled on the GUI
// thread.
wxBEGIN_EVENT_TABLE(VoRecoveryListWindow, wxControl)
    EVT_PAINT(VoRecoveryListWindow::OnPaint)
    EVT_BUTTON(VoRecoveryListWindow::kScanButtonId, VoRecoveryListWindow::OnStartScan)
    EVT_BUTTON(VoRecoveryListWindow::kOpenFolderButtonId, VoRecoveryListWindow::OnOpenFolder)
    EVT_THREAD(kNotifyUnlockDone, VoRecoveryListWindow::OnUnlockDone)
wxEND_EVENT_TABLE()

namespace {
// The label is kept untranslated, as wxTRANSLATE only marks it, and SetTexts translates it each
// time the language changes; the width is in pixels.
struct Column {
    const char* label;
    int width;
};
// The order here is the grid's column order: SetTexts indexes this array by column number, and
// Create appends one column for each entry.
const Column kColumns[] = {
    {wxTRANSLATE("Device Name"), 290},
    {wxTRANSLATE("Backup Date"), 170},
    {wxTRANSLATE("Serial Number"), 138},
};

// The line about the selected backup takes the bottom of the grid's area.
constexpr int kDetailsHeight = 24;

// The device's name, and for a backup whose file list cannot be read, that
// it is damaged: such a backup scans to nothing.
wxString NameCellText(const Device& device, bool damaged) {
    return damaged ? wxString::Format(_("%s (damaged)"), device.name) : device.name;
}

// The face rectangle's height is the point size, 10 with no rectangle or a height of 0, and a
// nonzero x asks for bold where it is allowed: height 12 and x 1 with allow_bold give 12-point
// bold Arial.
wxFont DescriptionFont(const FaceRect* font, bool allow_bold) {
    const int points = font && font->height > 0 ? font->height : 10;
    const bool bold = allow_bold && font && font->x != 0;
    return wxFont(points, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL,
                  bold ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL, false, "Arial",
                  wxFONTENCODING_ISO8859_1);
}
}  // namespace

VoRecoveryListWindow::VoRecoveryListWindow() = default;
VoRecoveryListWindow::~VoRecoveryListWindow() = default;

// The background is kept before the control exists, as the buttons and the paint handler both draw
// from it.
bool VoRecoveryListWindow::Create(const wxBitmap& background, wxWindow* parent, wxWindowID id,
                                  const wxPoint& position, const wxSize& size,
                                  const wxValidator& validator) {
    page_background_ = background;
    if (!wxControl::Create(parent, id, position, size, wxBORDER_NONE, validator)) return false;
    // OnPaint covers the whole page with the bitmap, so wx does not erase it first.
    SetBackgroundStyle(wxBG_STYLE_PAINT);

    description1_ = GetFaceRect(face_path::kDescription1);
    description2_ = GetFaceRect(face_path::kDescription2);
    description1_font_ = GetFaceRect(face_path::kDescription1Font);
    description2_font_ = GetFaceRect(face_path::kDescription2Font);

    // The grid's face rectangle also holds the details line: a 300-pixel area gives a 276-pixel
    // grid, and the line starts 282 pixels down, 18 high; with x 20 on an 800-wide page it runs
    // 760 wide.
    const FaceRect area = FaceRectOrEmpty(face_path::kListGrid);
    grid_ = new RiGrid;
    grid_->Create(this, wxID_ANY, area.Position(),
                  wxSize(area.width, std::max(0, area.height - kDetailsHeight)), wxWANTS_CHARS);
    // Right of the grid is the page's picture, which starts lower down: the
    // line may run to the page's right margin.
    details_area_ = wxRect(area.x, area.y + area.height - kDetailsHeight + 6,
                           std::max(area.width, size.x - area.x * 2), kDetailsHeight - 6);
    SetUpListGrid(grid_, FaceRectOrEmpty(face_path::kListGridLabel).height);
    // Labels stay empty here and are set by SetTexts, so a language change needs no second path.
    for (const Column& column : kColumns) {
        grid_->AppendCols(1);
        const int index = grid_->GetNumberCols() - 1;
        grid_->ShowCol(index);
        grid_->SetColumn(index, wxString(), column.width);
        grid_->SetColLabelAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
    }

    // Both buttons start at the scan button's spot: OnScanButtonSize puts them side by side once
    // their sizes are known.
    scan_button_ = CreatePageButton(this, kScanButtonId,
                                    FaceRectOrEmpty(face_path::kScanButton).Position(),
                                    page_background_);
    open_folder_button_ = CreatePageButton(this, kOpenFolderButtonId,
                                           FaceRectOrEmpty(face_path::kScanButton).Position(),
                                           page_background_);
    // A label in another language resizes a button, and either size change lays out both again.
    scan_button_->Bind(wxEVT_SIZE, &VoRecoveryListWindow::OnScanButtonSize, this);
    open_folder_button_->Bind(wxEVT_SIZE, &VoRecoveryListWindow::OnScanButtonSize, this);
    grid_->Bind(wxEVT_GRID_CELL_LEFT_DCLICK, &VoRecoveryListWindow::OnCellDoubleClick, this);
    grid_->Bind(wxEVT_KEY_DOWN, &VoRecoveryListWindow::OnGridKey, this);
    grid_->Bind(wxEVT_GRID_SELECT_CELL, &VoRecoveryListWindow::OnSelectionChanged, this);
    grid_->Bind(wxEVT_GRID_RANGE_SELECTED, &VoRecoveryListWindow::OnSelectionChanged, this);

    // The list is read at the first idle time; loaded_ lets a folder opened earlier load it first.
    SetUpFolderDrop();
    loaded_ = false;
    Bind(wxEVT_IDLE, &VoRecoveryListWindow::OnFirstIdle, this);
    SetTexts();
    return true;
}

// The name cells are rewritten too, as "(damaged)" is translated; whether a row is damaged is read
// back from its renderer's icon, set by AppendRows as the column-0 renderer of every row.
void VoRecoveryListWindow::SetTexts() {
    for (int col = 0; col < grid_->GetNumberCols(); ++col)
        grid_->SetColLabelValue(col, wxGetTranslation(kColumns[col].label));
    scan_button_->SetTextTop(10);
    scan_button_->SetLabelAndFont(_("Start Scan"), PageButtonFont());
    open_folder_button_->SetTextTop(10);
    open_folder_button_->SetLabelAndFont(_("Open Folder..."), PageButtonFont());
    // The hint wraps to the grid's width, so a label of another length is laid out again.
    if (empty_hint_) ShowEmptyHint();
    ShowDetails();
    for (size_t row = 0; row < devices_.size(); ++row) {
        auto* name = static_cast<VoPdfItemGridCellRenderer*>(grid_->GetCellRenderer(static_cast<int>(row), 0));
        const bool damaged = name->GetIconKind() == VoPdfItemGridCellRenderer::kWarningIcon;
        name->SetText(NameCellText(*devices_[row], damaged));
        // GetCellRenderer hands out a new reference, so each one is released here.
        name->DecRef();
    }
}

// Created once as a child of the grid's cell window. On a 600 by 300 cell area the text wraps at
// 450 pixels; a 440 by 40 label is then placed at x 80, y 100.
void VoRecoveryListWindow::ShowEmptyHint() {
    // An empty grid says nothing by itself: tell the user what to do.
    wxWindow* cells = grid_->GetGridWindow();
    const wxSize area = cells->GetClientSize();
    if (!empty_hint_) {
        empty_hint_ = new wxStaticText(cells, wxID_ANY, wxString(), wxDefaultPosition,
                                       wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL);
        empty_hint_->SetForegroundColour(wxColour(80, 96, 104));
    }
    empty_hint_->SetLabel(_("No backup was found on this computer. Back up your device with "
                            "iTunes or Finder, or choose the folder of a backup with Open Folder..."));
    empty_hint_->Wrap(area.x * 3 / 4);
    const wxSize size = empty_hint_->GetBestSize();
    empty_hint_->SetSize((area.x - size.x) / 2, area.y / 3, size.x, size.y);
}

// Update repaints now rather than at the next idle time; it is named with wxControl so the
// observer method of the same name is not meant.
void VoRecoveryListWindow::RefreshTexts() {
    SetTexts();
    Refresh(true);
    wxControl::Update();
}

// Skipped so other idle handlers still run.
void VoRecoveryListWindow::OnFirstIdle(wxIdleEvent& event) {
    event.Skip();
    LoadList();
}

// loaded_ is set and the handler unbound before the slow work, so the list is read once whichever
// call comes first.
void VoRecoveryListWindow::LoadList() {
    if (loaded_) return;
    loaded_ = true;
    Unbind(wxEVT_IDLE, &VoRecoveryListWindow::OnFirstIdle, this);

    // After the frame is on screen: listing the backups reads every
    // backup's Info.plist.
    devices_ = DomainIB::GetBackupDevices();
    AppendRows(0);
    ReopenKeptFolders();
    // Checked after the kept folders are reopened, so the hint shows only if the list is still
    // empty then.
    if (devices_.empty()) ShowEmptyHint();
}

// Rows are appended after those the grid has, so row and device indexes stay equal only while the
// grid holds exactly `first` rows. The batch makes one repaint of all the new rows.
void VoRecoveryListWindow::AppendRows(size_t first) {
    grid_->BeginBatch();
    for (size_t index = first; index < devices_.size(); ++index) {
        const Device& device = *devices_[index];
        const int row = grid_->GetNumberRows();
        grid_->AppendRows(1);
        auto* name = new VoPdfItemGridCellRenderer;
        // The lock tells encrypted backups apart, so only they show it; a
        // damaged backup shows the warning instead.
        const bool damaged = DomainIB::GetBackupStatus(device) == kKindDamaged;
        // A damaged backup shows the warning even when it is encrypted.
        name->SetIconKind(damaged ? VoPdfItemGridCellRenderer::kWarningIcon
                          : DomainIB::IsEncrypted(device) ? VoPdfItemGridCellRenderer::kLockIcon
                                                           : VoPdfItemGridCellRenderer::kNoIcon);
        name->SetText(NameCellText(device, damaged));
        grid_->SetCellRenderer(row, 0, name);
        grid_->SetCellValue(row, 1, device.backup_date);
        grid_->SetCellValue(row, 2, device.serial);
        // The three cells of each row match the three entries of kColumns.
        for (int col = 0; col < 3; ++col) {
            grid_->SetCellAlignment(row, col, wxALIGN_LEFT, wxALIGN_CENTRE);
            grid_->SetReadOnly(row, col);
        }
    }
    grid_->EndBatch();
    // The hint goes once any device is listed.
    if (empty_hint_ && !devices_.empty()) {
        empty_hint_->Destroy();
        empty_hint_ = nullptr;
    }
}

// Matches by entry pointer and stops at the first row found; with none, the selection stays as it
// was and the details are still brought up to date.
void VoRecoveryListWindow::SelectDevice(const BackupEntry* entry) {
    for (size_t row = 0; row < devices_.size(); ++row) {
        if (devices_[row]->entry != entry) continue;
        grid_->SelectRow(static_cast<int>(row));
        grid_->MakeCellVisible(static_cast<int>(row), 0);
        break;
    }
    ShowDetails();
}

void VoRecoveryListWindow::OnSelectionChanged(wxNotifyEvent& event) {
    event.Skip();
    // The selection is complete only once the grid has handled the event.
    CallAfter(&VoRecoveryListWindow::ShowDetails);
}

// Only the first selected row counts; no selection or a row beyond the devices gives an empty
// line, which clears the strip. An unchanged line repaints nothing.
void VoRecoveryListWindow::ShowDetails() {
    wxString line;
    const wxArrayInt rows = grid_->GetSelectedRowList();
    if (!rows.empty() && rows[0] >= 0 && rows[0] < static_cast<int>(devices_.size()))
        line = BackupDetailsLine(DomainIB::GetBackupDetails(*devices_[static_cast<size_t>(rows[0])]));
    if (line == details_line_) return;
    details_line_ = line;
    RefreshRect(details_area_);
}

// The background first, then each description whose face rectangle exists, then the details line
// cut with an ellipsis at the strip's width, in 9 points, 0.9 of the default 10.
void VoRecoveryListWindow::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    if (page_background_.IsOk()) dc.DrawBitmap(page_background_, 0, 0, false);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    if (description1_) {
        dc.SetFont(DescriptionFont(description1_font_, true));
        dc.DrawText(_("Select an iTunes backup file of your iOS device below to scan."),
                    description1_->Position());
    }
    if (description2_) {
        dc.SetFont(DescriptionFont(description2_font_, false));
        dc.DrawText(_("If your iOS device is not listed here, it may be because iTunes has not "
                      "made backup for the device."),
                    description2_->Position());
    }
    if (!details_line_.empty()) {
        dc.SetFont(DescriptionFont(nullptr, false).Scaled(0.9f));
        dc.SetTextForeground(wxColour(64, 72, 80));
        dc.DrawText(wxControl::Ellipsize(details_line_, dc, wxELLIPSIZE_END, details_area_.width),
                    details_area_.GetPosition());
    }
}

// With an 800-pixel page and a 120-pixel scan button, Start Scan goes to x 670; a 130-pixel Open
// Folder... goes to x 540, both at the scan button's height.
void VoRecoveryListWindow::OnScanButtonSize(wxSizeEvent&) {
    // The right edge stays 10 pixels from the page's, whatever the label's
    // length in the current language; Open Folder... touches it on the left.
    const wxRect button = scan_button_->GetRect();
    const int scan_x = GetClientSize().x - button.width - 10;
    scan_button_->Move(scan_x, button.y);
    open_folder_button_->Move(scan_x - open_folder_button_->GetSize().x, button.y);
}

// Only the first selected row is scanned.
void VoRecoveryListWindow::OnStartScan(wxCommandEvent&) {
    const wxArrayInt rows = grid_->GetSelectedRowList();
    if (rows.empty()) {
        wxMessageBox(_("Select a backup first."), ProductInfo::GetProductTitle(), wxOK | wxCENTRE);
        return;
    }
    StartScan(rows[0]);
}

// Clicks outside the rows are ignored; StartScan also checks the row against the devices.
void VoRecoveryListWindow::OnCellDoubleClick(wxGridEvent& event) {
    if (event.GetRow() < 0 || event.GetRow() >= grid_->GetNumberRows()) return;
    grid_->SelectRow(event.GetRow());
    StartScan(event.GetRow());
}

// Enter without modifiers acts as Start Scan, with its message when nothing is selected, and is
// not passed on to the grid.
void VoRecoveryListWindow::OnGridKey(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    if ((key != WXK_RETURN && key != WXK_NUMPAD_ENTER) || event.HasAnyModifiers()) {
        event.Skip();  // the grid moves its selection as usual
        return;
    }
    wxCommandEvent scan(wxEVT_BUTTON, kScanButtonId);
    OnStartScan(scan);
}

// Ignored while an unlock runs; a locked backup asks for its password first, an unreadable one is
// only told.
void VoRecoveryListWindow::StartScan(int row) {
    if (row < 0 || row >= static_cast<int>(devices_.size()) || unlocking_) return;
    Device* device = devices_[static_cast<size_t>(row)].get();
    switch (DomainIB::GetLockState(*device)) {
        case kBackupLocked:
            AskPassword(device, _("This backup is encrypted. Enter the password that protects its backups:"));
            return;
        case kBackupUnreadable:
            wxMessageBox(_("This backup could not be read."), ProductInfo::GetProductTitle(),
                         wxOK | wxCENTRE);
            return;
        default:  // not encrypted, or unlocked earlier in this run
            HandOver(device);
    }
}

// The page hides and its observers get the device's address as the value; devices_ still owns the
// device, and Update shows the page again.
void VoRecoveryListWindow::HandOver(Device* device) {
    Show(false);
    Notify(reinterpret_cast<wxIntPtr>(device));
}

// The parameter is freed, with its password, on every path that does not hand it to the task. A
// wrong password brings OnUnlockDone back here with another question.
void VoRecoveryListWindow::AskPassword(Device* device, const wxString& question) {
    auto param = std::make_unique<UnlockParam>();  // wipes the password when it goes
    param->device = device;
    param->target = GetEventHandler();
    PasswordEntryBox dialog(this, question);
    const bool entered = dialog.ShowModal() == wxID_OK;
    // Taken out whatever the answer, so the box holds no password after.
    dialog.TakePassword(&param->password);
    if (!entered) return;  // the list stays as it is
    // Deriving the key takes seconds: the window stays responsive meanwhile.
    unlocking_ = device;
    scan_button_->Disable();
    // Cancel stops the derivation; the box stays until the task reports.
    unlock_busy_ = new UnlockBusyBox(this, [device] { DomainIB::CancelUnlock(*device); });
    // A task that did not start undoes the running-unlock state, so Start Scan works again.
    if (StartPageTask(tasks_, param.get(), &DomainIB::UnlockBackup)) {
        param.release();  // the task owns it now
    } else {
        unlocking_ = nullptr;
        CloseUnlockBusyBox();
        scan_button_->Enable();
    }
}

// The busy box is a child window, so it is destroyed through wx; clearing the pointer makes a
// second call do nothing.
void VoRecoveryListWindow::CloseUnlockBusyBox() {
    if (unlock_busy_) unlock_busy_->Destroy();
    unlock_busy_ = nullptr;
}

// The running-unlock state is cleared first, even while closing, so the button and busy box never
// stay as they were.
void VoRecoveryListWindow::OnUnlockDone(wxThreadEvent& event) {
    Device* device = unlocking_;
    unlocking_ = nullptr;
    CloseUnlockBusyBox();
    scan_button_->Enable();
    // Closing: the result no longer leads anywhere.
    if (!device || tasks_.stopped()) return;
    switch (event.GetInt()) {
        case kBackupUnlocked:
        case kBackupNotEncrypted:
            HandOver(device);
            break;
        case kBackupWrongPassword:
            AskPassword(device, _("Wrong password. Please try again:"));
            break;
        // The task was cancelled from the busy box: nothing more to say.
        case kBackupUnlockCancelled:
            break;  // the list stays, as after cancelling the password
        default:
            wxMessageBox(_("This backup could not be read."), ProductInfo::GetProductTitle(),
                         wxOK | wxCENTRE);
    }
}

// Called by the kind browser page when it is done with a backup; the subject and value are not
// used.
void VoRecoveryListWindow::Update(MubSubject*, wxIntPtr) { Show(true); }

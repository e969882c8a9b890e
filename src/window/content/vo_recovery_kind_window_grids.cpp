// The item grid of the record kinds and the conversation list, the two
// thumbnail grids, the check marks kept in their cells, and the ways to read
// a record whole: the tooltip of a cut cell, the record's detail window.
#include "window/content/vo_recovery_kind_window.h"

#include "domain/deleted_records.h"
#include "window/base/face_file.h"
#include "window/base/face_paths.h"
#include "window/base/ri_grid.h"
#include "window/base/theme_colours.h"
#include "window/base/vo_photo_check_cell_render.h"
#include "window/base/vo_tree_ctrl.h"
#include "window/content/kind_columns.h"
#include "window/content/page_controls.h"
#include "window/content/record_detail_window.h"
#include "window/content/vo_kind_message_window.h"

#include <wx/checkbox.h>
#include <wx/dcclient.h>

#include <algorithm>

namespace {
constexpr int kItemColumns = 10;  // enough for the kind with the most columns
constexpr int kPhotoRowHeight = 140;
// The blanks a text cell keeps on each side of its text.
constexpr int kCellPadding = 2;
// Between a check box and its caption.
constexpr int kCaptionGap = 5;
// A tooltip shows the start of a longer text: the detail window has it all.
constexpr size_t kLongestToolTip = 1000;

wxString ToolTipOf(const wxString& text) {
    return text.length() <= kLongestToolTip ? text
                                            : text.Left(kLongestToolTip) + wxString::FromUTF8("…");
}

// A grid row has room for one line: line breaks show as blanks there (the
// record and its export keep them).
wxString OneLine(const wxString& text) {
    if (text.find_first_of("\r\n") == wxString::npos) return text;
    wxString line = text;
    line.Replace("\r\n", " ");
    line.Replace("\n", " ");
    line.Replace("\r", " ");
    return line;
}

// An empty cell holds a blank, as the grid draws nothing for "".
wxString CellText(const wxString& value) { return value.empty() ? wxString(" ") : OneLine(value); }
}  // namespace

void VoRecoveryKindWindow::SetupItemGrid(RiGrid* grid) {
    SetUpListGrid(grid, FaceRectOrEmpty(face_path::kKindGridLabel).height);
    grid->AppendCols(kItemColumns);
    for (int col = 0; col < kItemColumns; ++col) {
        grid->ShowCol(col);
        grid->SetColumn(col, ".", 1);
        // Every value cell reads the same way; one attribute per column
        // instead of one per cell keeps large kinds light.
        auto* values = new wxGridCellAttr;
        values->SetAlignment(wxALIGN_LEFT, wxALIGN_CENTRE);
        values->SetReadOnly(true);
        grid->SetColAttr(col, values);
    }
    grid->SetColLabelAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
}

void VoRecoveryKindWindow::SetupThumbnailGrid(RiGrid* grid) {
    // The grid has its photo cells' table, with its columns, already.
    SetUpThumbnailGrid(grid, kPhotoRowHeight);
    for (int col = 0; col < kPhotosPerRow; ++col) {
        grid->ShowCol(col);
        grid->SetColumn(col, ".", PhotoColumnWidth(0));
        auto* photo = new wxGridCellAttr;
        photo->SetReadOnly(true);
        grid->SetColAttr(col, photo);
    }
    grid->SetColLabelAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
}

void VoRecoveryKindWindow::SetColumns(int code, int room) {
    const std::vector<ItemColumn>& columns = KindViewOf(code).columns;
    const std::vector<int> widths = ColumnWidths(columns, room < 0 ? ColumnRoom(item_grid_) : room);
    for (size_t col = 0; col < columns.size(); ++col) {
        item_grid_->SetColumn(static_cast<int>(col), wxGetTranslation(columns[col].label),
                              widths[col]);
    }
}

int VoRecoveryKindWindow::ColumnRoom(const RiGrid* grid) {
    // The grid window is what the columns share: the grid less its row labels
    // and a vertical scroll bar that takes room.
    return grid->GetGridWindow()->GetClientSize().x;
}

void VoRecoveryKindWindow::OnGridWindowSize(wxSizeEvent& event) {
    event.Skip();
    // The room changes when the toolkit lays a grid out again: a scroll bar
    // that comes or goes, the conversation list's narrower grid. The event's
    // size is the new one; the window may not tell it yet.
    const wxWindow* window = static_cast<wxWindow*>(event.GetEventObject());
    const int room = event.GetSize().x;
    if (window == item_grid_->GetGridWindow()) {
        if (current_grid_ == item_grid_ && HasItemColumns(current_kind_))
            SetColumns(current_kind_, room);
        return;
    }
    for (RiGrid* grid : {camera_roll_grid_, photos_grid_}) {
        if (window != grid->GetGridWindow()) continue;
        const int width = PhotoColumnWidth(room);
        for (int col = 0; col < kPhotosPerRow; ++col)
            if (grid->GetColSize(col) != width) grid->SetColSize(col, width);
    }
}

void VoRecoveryKindWindow::FillKind(int code) {
    const std::vector<ItemColumn>& columns = KindViewOf(code).columns;
    // Rows go in at the end only, inside one batch: appending is cheap,
    // inserting elsewhere and repainting per row are not.
    item_grid_->BeginBatch();
    item_grid_->DeleteAllRows();
    item_grid_->HideColumnsFrom(static_cast<int>(columns.size()));
    if (code == kKindMessages) item_grid_->SetSize(kConversationListWidth, grid_height_);
    item_rows_.clear();
    wxArrayString values;
    for (size_t index = 0; index < current_records_->size(); ++index) {
        const NkBase& record = *(*current_records_)[index];
        if (!Shows(record)) continue;
        values.clear();
        for (const ItemColumn& column : columns) values.Add(column.ShownValue(record));
        AddItemRow(values);
        item_rows_.push_back(static_cast<int>(index));
        // A deleted item's row in the deleted colour, the check cell's
        // caption included; a conversation holding deleted messages too.
        if (HoldsDeleted(record)) {
            auto* deleted = new wxGridCellAttr;
            deleted->SetBackgroundColour(theme_colour::kDeletedBackground);
            item_grid_->SetRowAttr(item_grid_->GetNumberRows() - 1, deleted);
        }
    }
    item_grid_->EndBatch();
    // With the rows in: whether a scroll bar takes room is known now.
    SetColumns(code);
}

void VoRecoveryKindWindow::AddItemRow(const wxArrayString& values) {
    if (values.empty()) return;
    const int row = item_grid_->GetNumberRows();
    item_grid_->AppendRows(1);
    auto* check = new VoPhotoCheckCellRender;
    check->SetCaption(OneLine(values[0]));
    check->SetCentred();
    item_grid_->SetCellRenderer(row, 0, check);
    item_grid_->SetCellValue(row, 0, " ");
    for (size_t col = 1; col < values.size(); ++col) {
        item_grid_->SetCellValue(row, static_cast<int>(col), CellText(values[col]));
    }
}

void VoRecoveryKindWindow::ShowValueWords(int code) {
    if (!current_records_) return;
    const std::vector<ItemColumn>& columns = KindViewOf(code).columns;
    const size_t rows = std::min(item_rows_.size(), static_cast<size_t>(item_grid_->GetNumberRows()));
    item_grid_->BeginBatch();
    // Column 0 holds the check box and the record's own name, never a word.
    for (size_t col = 1; col < columns.size(); ++col) {
        if (!columns[col].holds_value_word) continue;
        for (size_t row = 0; row < rows; ++row) {
            item_grid_->SetCellValue(static_cast<int>(row), static_cast<int>(col),
                                     CellText(columns[col].ShownValue(*(*current_records_)[item_rows_[row]])));
        }
    }
    item_grid_->EndBatch();
}

VoPhotoCheckCellRender* VoRecoveryKindWindow::CheckOf(RiGrid* grid, int row, int col) const {
    return dynamic_cast<VoPhotoCheckCellRender*>(grid->GetCellRendererNoRef(row, col));
}

bool VoRecoveryKindWindow::Shows(const NkBase& record) const {
    return !deleted_only_->IsChecked() || HoldsDeleted(record);
}

const std::vector<int>& VoRecoveryKindWindow::shown_records(const RiGrid* grid) const {
    if (grid == camera_roll_grid_) return camera_roll_cells_.shown();
    if (grid == photos_grid_) return photos_cells_.shown();
    return item_rows_;
}

void VoRecoveryKindWindow::OnDeletedOnly(wxCommandEvent&) {
    check_all_->SetValue(false);
    if (current_kind_ < 0 || !current_grid_ || !current_records_) return;  // nothing shown yet
    // The checks of the items that go out of sight stay for when they return.
    KeepShownChecks();
    if (current_grid_ == item_grid_) {
        shown_conversation_ = -1;
        message_view_->Clear();
        FillKind(current_kind_);
    } else {
        FillThumbnails();
    }
    SetShownChecks([&](int index) { return kept_checks_.IsChecked(current_kind_, index); });
    current_grid_->Refresh(false);
    LookAtThumbnails();
}

void VoRecoveryKindWindow::OnItemCellClick(wxGridEvent& event) {
    event.Skip();  // the row is selected as usual
    if (event.GetCol() != 0) return;
    if (VoPhotoCheckCellRender* check = CheckOf(item_grid_, event.GetRow(), 0)) {
        check->SetChecked(!check->IsChecked());
        item_grid_->RefreshCell(event.GetRow(), 0);
    }
}

void VoRecoveryKindWindow::OnThumbnailCellClick(wxGridEvent& event) {
    event.Skip();
    auto* grid = static_cast<RiGrid*>(event.GetEventObject());
    const int cell = event.GetRow() * kPhotosPerRow + event.GetCol();
    PhotoCells& cells = CellsOf(grid);
    if (grid != current_grid_ || cell >= cells.count()) return;  // an empty cell of the last row
    cells.SetChecked(cell, !cells.IsChecked(cell));
    grid->RefreshCell(event.GetRow(), event.GetCol());
}

void VoRecoveryKindWindow::OnCheckAll(wxCommandEvent& event) {
    if (current_kind_ < 0 || !current_grid_) return;  // nothing shown yet
    const bool checked = event.IsChecked();
    SetShownChecks([checked](int) { return checked; });
    current_grid_->Refresh(false);
}

void VoRecoveryKindWindow::OnItemSelectCell(wxGridEvent& event) {
    event.Skip();
    const int row = event.GetRow();
    if (row == shown_conversation_ || current_kind_ != kKindMessages) return;
    if (kind_tree_->GetSelection() != kind_items_[kKindMessages]) return;
    const RecordList* conversations = device_ ? device_->results[kKindMessages].get() : nullptr;
    if (!conversations || row < 0 || row >= static_cast<int>(item_rows_.size())) return;
    const size_t index = static_cast<size_t>(item_rows_[static_cast<size_t>(row)]);
    if (index >= conversations->size()) return;
    shown_conversation_ = row;
    // The view's thumbnail task runs in the page's group, which closing waits for.
    message_view_->SetBackup(device_->entry, [this](void* job, TaskFunction run) {
        return StartTask(job, run);
    });
    message_view_->ShowConversation(static_cast<const Sms*>((*conversations)[index].get()),
                                    deleted_only_->IsChecked());
}

void VoRecoveryKindWindow::CollectChecked(std::vector<int>* indices) {
    if (current_kind_ < 0 || !current_grid_) return;  // nothing shown yet
    if (current_grid_ == item_grid_) {
        ForEachItemCheck([indices](int index, VoPhotoCheckCellRender& check) {
            if (check.IsChecked()) indices->push_back(index);
        });
        return;
    }
    const PhotoCells& cells = CellsOf(current_grid_);
    for (int cell = 0; cell < cells.count(); ++cell)
        if (cells.IsChecked(cell)) indices->push_back(cells.shown()[static_cast<size_t>(cell)]);
}

void VoRecoveryKindWindow::SetShownChecks(const std::function<bool(int index)>& checked) {
    if (current_kind_ < 0 || !current_grid_) return;
    if (current_grid_ == item_grid_) {
        ForEachItemCheck([&checked](int index, VoPhotoCheckCellRender& check) { check.SetChecked(checked(index)); });
        return;
    }
    PhotoCells& cells = CellsOf(current_grid_);
    for (int cell = 0; cell < cells.count(); ++cell)
        cells.SetChecked(cell, checked(cells.shown()[static_cast<size_t>(cell)]));
}

void VoRecoveryKindWindow::ForEachItemCheck(
    const std::function<void(int, VoPhotoCheckCellRender&)>& visit) const {
    const int count = std::min(static_cast<int>(item_rows_.size()), item_grid_->GetNumberRows());
    for (int row = 0; row < count; ++row) {
        VoPhotoCheckCellRender* check = CheckOf(item_grid_, row, 0);
        if (check) visit(item_rows_[static_cast<size_t>(row)], *check);
    }
}

const NkBase* VoRecoveryKindWindow::ItemRecord(int row) const {
    if (current_grid_ != item_grid_ || !HasItemColumns(current_kind_) || !current_records_)
        return nullptr;
    if (row < 0 || row >= static_cast<int>(item_rows_.size())) return nullptr;
    const size_t index = static_cast<size_t>(item_rows_[static_cast<size_t>(row)]);
    return index < current_records_->size() ? (*current_records_)[index].get() : nullptr;
}

void VoRecoveryKindWindow::ShowItemDetails(int row) {
    const NkBase* record = ItemRecord(row);
    if (!record) return;
    // One record at a time: the window shows the one asked for last.
    if (detail_window_) detail_window_->Destroy();
    detail_window_ = RecordDetailWindow::Open(this, current_kind_, *record);
}

void VoRecoveryKindWindow::OnItemCellDoubleClick(wxGridEvent& event) {
    event.Skip();
    ShowItemDetails(event.GetRow());
}

void VoRecoveryKindWindow::OnItemGridKey(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    if ((key != WXK_RETURN && key != WXK_NUMPAD_ENTER) || event.HasAnyModifiers()) {
        event.Skip();
        return;
    }
    const wxArrayInt rows = item_grid_->GetSelectedRowList();
    ShowItemDetails(rows.empty() ? item_grid_->GetGridCursorRow() : rows[0]);
}

wxString VoRecoveryKindWindow::CellToolTip(int row, int col) const {
    const NkBase* record = ItemRecord(row);
    const std::vector<ItemColumn>& columns = KindViewOf(current_kind_).columns;
    if (!record || col < 0 || col >= static_cast<int>(columns.size())) return wxString();
    const ItemColumn& column = columns[static_cast<size_t>(col)];
    const wxString full = column.FullText(*record);
    // The cell sums fields up: the tooltip lists them.
    if (column.full_text || full.length() > kLongestToolTip) return ToolTipOf(full);
    if (full.find_first_of("\r\n") != wxString::npos) return full;
    wxClientDC dc(item_grid_->GetGridWindow());
    dc.SetFont(item_grid_->GetDefaultCellFont());
    int left = kCellPadding;
    if (col == 0)
        left += VoPhotoCheckCellRender::CheckBoxSize(item_grid_->GetGridWindow()).x + kCaptionGap;
    const bool cut = left + dc.GetTextExtent(full).x + kCellPadding > item_grid_->GetColSize(col);
    return cut ? full : wxString();
}

void VoRecoveryKindWindow::OnItemGridMotion(wxMouseEvent& event) {
    event.Skip();
    const wxPoint at = item_grid_->CalcUnscrolledPosition(event.GetPosition());
    const wxString tip = CellToolTip(item_grid_->YToRow(at.y), item_grid_->XToCol(at.x));
    wxWindow* window = item_grid_->GetGridWindow();
    // Set only on a change: setting it again restarts the tooltip's delay.
    if (tip == window->GetToolTipText()) return;
    if (tip.empty()) {
        window->UnsetToolTip();
    } else {
        window->SetToolTip(tip);
    }
}

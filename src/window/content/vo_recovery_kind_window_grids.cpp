// The item grid of the record kinds and the conversation list, the two
// thumbnail grids, and the check marks kept in their cells.
#include "window/content/vo_recovery_kind_window.h"

#include "window/base/face_file.h"
#include "window/base/face_paths.h"
#include "window/base/ri_grid.h"
#include "window/base/vo_photo_check_cell_render.h"
#include "window/base/vo_tree_ctrl.h"
#include "window/content/kind_columns.h"
#include "window/content/page_controls.h"
#include "window/content/vo_kind_message_window.h"

#include <wx/checkbox.h>

#include <algorithm>

namespace {
constexpr int kItemColumns = 10;  // enough for the kind with the most columns
constexpr int kPhotoColumnWidth = 112;
constexpr int kPhotoRowHeight = 140;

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
    SetUpThumbnailGrid(grid, kPhotoRowHeight);
    grid->AppendCols(kPhotosPerRow);
    for (int col = 0; col < kPhotosPerRow; ++col) {
        grid->ShowCol(col);
        grid->SetColumn(col, ".", kPhotoColumnWidth);
        auto* photo = new wxGridCellAttr;
        photo->SetReadOnly(true);
        grid->SetColAttr(col, photo);
    }
    grid->SetColLabelAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
}

void VoRecoveryKindWindow::SetColumns(int code) {
    const std::vector<ItemColumn>& columns = KindViewOf(code).columns;
    for (size_t col = 0; col < columns.size(); ++col) {
        item_grid_->SetColumn(static_cast<int>(col), wxGetTranslation(columns[col].label),
                              columns[col].WidthIn(grid_width_));
    }
}

void VoRecoveryKindWindow::FillKind(int code) {
    const std::vector<ItemColumn>& columns = KindViewOf(code).columns;
    // Rows go in at the end only, inside one batch: appending is cheap,
    // inserting elsewhere and repainting per row are not.
    item_grid_->BeginBatch();
    item_grid_->DeleteAllRows();
    item_grid_->HideColumnsFrom(static_cast<int>(columns.size()));
    SetColumns(code);
    if (code == kKindMessages)
        item_grid_->SetSize(kConversationListWidth, grid_height_);
    wxArrayString values;
    for (const std::unique_ptr<NkBase>& record : *current_records_) {
        values.clear();
        for (const ItemColumn& column : columns) values.Add(column.ShownValue(*record));
        AddItemRow(values);
    }
    item_grid_->EndBatch();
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
    const size_t rows = std::min(current_records_->size(), static_cast<size_t>(item_grid_->GetNumberRows()));
    item_grid_->BeginBatch();
    // Column 0 holds the check box and the record's own name, never a word.
    for (size_t col = 1; col < columns.size(); ++col) {
        if (!columns[col].holds_value_word) continue;
        for (size_t row = 0; row < rows; ++row) {
            item_grid_->SetCellValue(static_cast<int>(row), static_cast<int>(col),
                                     CellText(columns[col].ShownValue(*(*current_records_)[row])));
        }
    }
    item_grid_->EndBatch();
}

VoPhotoCheckCellRender* VoRecoveryKindWindow::CheckOf(RiGrid* grid, int row, int col) const {
    return dynamic_cast<VoPhotoCheckCellRender*>(grid->GetCellRendererNoRef(row, col));
}

int VoRecoveryKindWindow::PhotoCount() const {
    return current_records_ ? static_cast<int>(current_records_->size()) : 0;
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
    const int index = event.GetRow() * kPhotosPerRow + event.GetCol();
    if (grid != current_grid_ || index >= PhotoCount()) return;  // an empty cell of the last row
    if (VoPhotoCheckCellRender* check = CheckOf(grid, event.GetRow(), event.GetCol())) {
        check->SetChecked(!check->IsChecked());
        grid->RefreshCell(event.GetRow(), event.GetCol());
    }
}

void VoRecoveryKindWindow::OnCheckAll(wxCommandEvent& event) {
    if (current_kind_ < 0 || !current_grid_) return;  // nothing shown yet
    const bool checked = event.IsChecked();
    ForEachShownCheck([checked](int, VoPhotoCheckCellRender& check) { check.SetChecked(checked); });
    current_grid_->Refresh(false);
}

void VoRecoveryKindWindow::OnItemSelectCell(wxGridEvent& event) {
    event.Skip();
    const int row = event.GetRow();
    if (row == shown_conversation_ || current_kind_ != kKindMessages) return;
    if (kind_tree_->GetSelection() != kind_items_[kKindMessages]) return;
    const RecordList* conversations = device_ ? device_->results[kKindMessages].get() : nullptr;
    if (!conversations || row < 0 || row >= static_cast<int>(conversations->size())) return;
    shown_conversation_ = row;
    message_view_->ShowConversation(
        static_cast<const Sms*>((*conversations)[static_cast<size_t>(row)].get()));
}

void VoRecoveryKindWindow::CollectChecked(std::vector<int>* indices) {
    ForEachShownCheck([indices](int index, VoPhotoCheckCellRender& check) {
        if (check.IsChecked()) indices->push_back(index);
    });
}

void VoRecoveryKindWindow::ForEachShownCheck(
    const std::function<void(int, VoPhotoCheckCellRender&)>& visit) const {
    if (current_kind_ < 0 || !current_grid_) return;
    const bool photos = current_kind_ == kKindCameraRoll || current_kind_ == kKindPhotos;
    const int count = PhotoCount();
    for (int row = 0; row < current_grid_->GetNumberRows(); ++row) {
        for (int col = 0; col < (photos ? kPhotosPerRow : 1); ++col) {
            const int index = photos ? row * kPhotosPerRow + col : row;
            if (photos && index >= count) break;
            VoPhotoCheckCellRender* check = CheckOf(current_grid_, row, col);
            if (check) visit(index, *check);
        }
    }
}

#include "window/content/photo_cells.h"

#include "domain/deleted_records.h"
#include "window/base/ri_grid.h"
#include "window/content/kind_columns.h"
#include "window/content/photo_grid_table.h"
#include "window/content/photo_thumbnails.h"

#include <algorithm>

namespace {

// The one renderer of every cell of a thumbnail grid: it draws what
// PhotoCells says of the cell at hand.
class PhotoCellRenderer : public wxGridCellRenderer {
public:
    explicit PhotoCellRenderer(const PhotoCells* cells) : cells_(cells) {}

    void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
              bool is_selected) override {
        wxGridCellRenderer::Draw(grid, attr, dc, rect, row, col, is_selected);
        const int cell = row * kPhotosPerRow + col;
        if (cell < cells_->count())
            VoPhotoCheckCellRender::DrawLook(cells_->LookOf(cell), grid, attr, dc, rect, is_selected);
    }
    wxSize GetBestSize(wxGrid& grid, wxGridCellAttr&, wxDC&, int, int) override {
        return VoPhotoCheckCellRender::CheckBoxSize(grid.GetGridWindow());
    }
    wxGridCellRenderer* Clone() const override { return new PhotoCellRenderer(cells_); }

private:
    const PhotoCells* cells_;
};

}  // namespace

void PhotoCells::Attach(RiGrid* grid, int code, PhotoThumbnails* thumbnails, const wxBitmap* placeholder) {
    grid_ = grid;
    code_ = code;
    thumbnails_ = thumbnails;
    placeholder_ = placeholder;
    table_ = new PhotoGridTable(kPhotosPerRow);
    grid_->SetTable(table_, true, wxGrid::wxGridSelectCells);
    grid_->SetDefaultRenderer(new PhotoCellRenderer(this));
}

void PhotoCells::Fill(const RecordList* photos, bool deleted_only) {
    ++fill_;
    photos_ = photos;
    deleted_only_ = deleted_only;
    shown_.clear();
    const size_t records = photos ? photos->size() : 0;
    for (size_t index = 0; index < records; ++index)
        if (!deleted_only || HoldsDeleted(*(*photos)[index])) shown_.push_back(static_cast<int>(index));
    checked_.assign(shown_.size(), 0);
    if (table_) table_->SetCellCount(count());
}

void PhotoCells::Clear() {
    ++fill_;
    photos_ = nullptr;
    shown_.clear();
    checked_.clear();
    if (table_) table_->SetCellCount(0);
}

const Photo* PhotoCells::PhotoAt(int cell) const {
    if (cell < 0 || cell >= count() || !photos_) return nullptr;
    const size_t index = static_cast<size_t>(shown_[static_cast<size_t>(cell)]);
    return index < photos_->size() ? static_cast<const Photo*>((*photos_)[index].get()) : nullptr;
}

int PhotoCells::CellOf(int index) const {
    const auto found = std::lower_bound(shown_.begin(), shown_.end(), index);
    return found != shown_.end() && *found == index ? static_cast<int>(found - shown_.begin()) : -1;
}

bool PhotoCells::IsChecked(int cell) const {
    return cell >= 0 && cell < count() && checked_[static_cast<size_t>(cell)] != 0;
}

void PhotoCells::SetChecked(int cell, bool checked) {
    if (cell >= 0 && cell < count()) checked_[static_cast<size_t>(cell)] = checked ? 1 : 0;
}

PhotoCellLook PhotoCells::LookOf(int cell) const {
    PhotoCellLook look;
    const Photo* photo = PhotoAt(cell);
    if (!photo) return look;
    look.caption = photo->file_name;
    look.checked = IsChecked(cell);
    look.deleted = photo->IsDeleted();
    const int index = shown_[static_cast<size_t>(cell)];
    if (thumbnails_ && thumbnails_->IsFailed(code_, index)) {
        look.thumbnail = placeholder_;
    } else {
        look.thumbnail = thumbnails_ ? thumbnails_->Bitmap(code_, index) : nullptr;
        look.loading = !look.thumbnail;
    }
    return look;
}

RowsInView PhotoCells::Visible() const {
    if (!grid_ || grid_->GetNumberRows() == 0) return {};
    wxWindow* window = grid_->GetGridWindow();
    const int top = grid_->CalcUnscrolledPosition(wxPoint(0, 0)).y;
    const int bottom = top + std::max(0, window->GetClientSize().y - 1);
    const int last_row = grid_->GetNumberRows() - 1;
    int first = grid_->YToRow(top, true);
    int last = grid_->YToRow(bottom, true);
    if (first == wxNOT_FOUND) first = 0;
    if (last == wxNOT_FOUND) last = last_row;
    return {std::min(first, last_row), std::min(last, last_row) + 1};
}

void PhotoCells::RefreshRecord(int index) {
    const int cell = CellOf(index);
    if (cell >= 0 && grid_) grid_->RefreshCell(cell / kPhotosPerRow, cell % kPhotosPerRow);
}

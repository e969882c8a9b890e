#include "window/content/photo_grid_table.h"

void PhotoGridTable::SetCellCount(int cells) {
    const int before = RowsFor(cells_);
    cells_ = cells < 0 ? 0 : cells;
    const int after = RowsFor(cells_);
    wxGrid* grid = GetView();
    if (!grid) return;
    grid->BeginBatch();
    if (after > before) {
        wxGridTableMessage appended(this, wxGRIDTABLE_NOTIFY_ROWS_APPENDED, after - before);
        grid->ProcessTableMessage(appended);
    } else if (after < before) {
        wxGridTableMessage deleted(this, wxGRIDTABLE_NOTIFY_ROWS_DELETED, after, before - after);
        grid->ProcessTableMessage(deleted);
    }
    grid->EndBatch();
    // The last row may hold more or fewer photos than before.
    grid->ForceRefresh();
}

int PhotoGridTable::GetNumberRows() { return RowsFor(cells_); }

wxString PhotoGridTable::GetValue(int row, int col) { return IsEmptyCell(row, col) ? wxString() : wxString(" "); }

bool PhotoGridTable::IsEmptyCell(int row, int col) { return row * per_row_ + col >= cells_; }

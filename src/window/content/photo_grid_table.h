// The table behind a thumbnail grid: only the number of its cells. Rows are
// counted from it and cells read from it on demand, so a grid of ten
// thousand photos costs no more to set up than one of ten.
#ifndef QUILLORY_WINDOW_CONTENT_PHOTO_GRID_TABLE_H
#define QUILLORY_WINDOW_CONTENT_PHOTO_GRID_TABLE_H

#include <wx/grid.h>

class PhotoGridTable : public wxGridTableBase {
public:
    explicit PhotoGridTable(int per_row) : per_row_(per_row) {}

    // Makes the grid showing the table as many rows as `cells` cells need.
    void SetCellCount(int cells);
    int cell_count() const { return cells_; }

    int GetNumberRows() override;
    int GetNumberCols() override { return per_row_; }
    // A cell holding a photo reads " " (one blank), as the grid draws
    // nothing for an empty text; the rest of the last row reads "".
    wxString GetValue(int row, int col) override;
    void SetValue(int, int, const wxString&) override {}
    bool IsEmptyCell(int row, int col) override;

private:
    int RowsFor(int cells) const { return (cells + per_row_ - 1) / per_row_; }

    const int per_row_;
    int cells_ = 0;
};

#endif

#include "window/base/ri_grid.h"

#include <algorithm>

wxIMPLEMENT_DYNAMIC_CLASS(RiGrid, wxGrid);

wxBEGIN_EVENT_TABLE(RiGrid, wxGrid)
    EVT_GRID_CELL_LEFT_CLICK(RiGrid::OnCellLeftClick)
wxEND_EVENT_TABLE()

bool RiGrid::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                    long style, const wxString& name) {
    if (!wxGrid::Create(parent, id, pos, size, style, name)) return false;
    GetGridWindow()->Bind(wxEVT_LEFT_DOWN, &RiGrid::OnCellWindowLeftDown, this);
    return true;
}

void RiGrid::OnCellLeftClick(wxGridEvent& event) {
    if (!event.ControlDown()) {
        event.Skip();  // a plain click selects the row the usual way
        return;
    }
    const int row = event.GetRow();
    if (!IsInSelection(row, 0)) {
        SelectRow(row, true);
    } else {
        DeselectRow(row);
        Refresh(true);
    }
}

void RiGrid::OnCellWindowLeftDown(wxMouseEvent& event) {
    // The click's position is in window coordinates; rows are laid out in
    // scrolled ones.
    const wxPoint position = CalcUnscrolledPosition(event.GetPosition());
    if (YToRow(position.y) == wxNOT_FOUND) ClearSelection();
    event.Skip();
}

wxArrayInt RiGrid::GetSelectedRowList() const {
    wxArrayInt rows = GetSelectedRows();
    const wxGridCellCoordsArray top_left = GetSelectionBlockTopLeft();
    const wxGridCellCoordsArray bottom_right = GetSelectionBlockBottomRight();
    for (size_t i = 0; i < top_left.size() && i < bottom_right.size(); ++i) {
        for (int row = top_left[i].GetRow(); row <= bottom_right[i].GetRow(); ++row) rows.Add(row);
    }
    return rows;
}

wxGridCellRenderer* RiGrid::GetCellRendererNoRef(int row, int col) const {
    wxGridCellRenderer* renderer = GetCellRenderer(row, col);
    if (renderer && renderer->GetRefCount() > 1) renderer->DecRef();
    return renderer;
}

void RiGrid::RefreshCell(int row, int col) {
    const wxRect cell = CellToRect(row, col);
    if (cell.width <= 0 || cell.height <= 0) return;
    const wxPoint position = CalcScrolledPosition(cell.GetPosition());
    GetGridWindow()->RefreshRect(wxRect(position, cell.GetSize()), true);
}

void RiGrid::SetColumn(int col, const wxString& label, int width) {
    SetColLabelValue(col, label);
    SetColSize(col, width);
}

void RiGrid::HideColumnsFrom(int first) {
    for (int col = std::max(first, 0); col < GetNumberCols(); ++col) SetColSize(col, 0);
}

void RiGrid::DeleteAllRows() {
    if (GetNumberRows() > 0) DeleteRows(0, GetNumberRows(), true);
}

bool RiGrid::DeleteRowRange(int first, int count, bool update_labels) {
    if (count == 0) return false;
    return DeleteRows(first, count, update_labels);
}

// A wxGrid whose row selection a Ctrl-click toggles and a click below the
// last row clears, with the few operations the pages use to rebuild their
// columns and rows.
#ifndef QUILLORY_WINDOW_BASE_RI_GRID_H
#define QUILLORY_WINDOW_BASE_RI_GRID_H

#include <wx/dynarray.h>
#include <wx/grid.h>

class RiGrid : public wxGrid {
public:
    RiGrid() = default;

    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = wxWANTS_CHARS,
                const wxString& name = wxGridNameStr);

    // The rows selected as whole rows, then every row of every selected
    // block; a row may appear more than once.
    wxArrayInt GetSelectedRowList() const;
    // The cell's renderer without a reference held for the caller; may be null.
    wxGridCellRenderer* GetCellRendererNoRef(int row, int col) const;
    // Repaints one cell, not the whole grid.
    void RefreshCell(int row, int col);
    void SetColumn(int col, const wxString& label, int width);
    // Gives every column from `first` on a width of 0.
    void HideColumnsFrom(int first);
    void DeleteAllRows();
    // False, changing nothing, when count is 0.
    bool DeleteRowRange(int first, int count, bool update_labels = true);

private:
    void OnCellLeftClick(wxGridEvent& event);
    void OnCellWindowLeftDown(wxMouseEvent& event);

    wxDECLARE_DYNAMIC_CLASS(RiGrid);
    wxDECLARE_EVENT_TABLE();
};

#endif

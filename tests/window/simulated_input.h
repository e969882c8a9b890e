// The user's hand in tests of real windows: the mouse moved and clicked
// through the X server, and a button's click sent as the button sends it.
#ifndef QUILLORY_TESTS_WINDOW_SIMULATED_INPUT_H
#define QUILLORY_TESTS_WINDOW_SIMULATED_INPUT_H

#include "window/base/ri_grid.h"

#include "gui_test_helpers.h"

#include <wx/event.h>
#include <wx/uiaction.h>
#include <wx/window.h>

// A left click at `where` in the window's client area.
inline void Click(wxWindow* window, const wxPoint& where) {
    wxUIActionSimulator sim;
    sim.MouseMove(window->ClientToScreen(where));
    YieldFor();
    sim.MouseClick();
    YieldFor(300);  // two quick clicks would be a double click
}

// A click on a skinned button, inside its label.
inline void ClickButton(wxWindow* button) { Click(button, wxPoint(button->GetSize().x / 2, 10)); }

// The middle of a cell in the grid's window, scrolled into view first.
inline wxPoint CellMiddle(RiGrid* grid, int row, int col) {
    grid->MakeCellVisible(row, col);
    YieldFor();
    const wxRect cell = grid->CellToRect(row, col);
    return grid->CalcScrolledPosition(cell.GetPosition()) + wxPoint(cell.width / 2, cell.height / 2);
}

inline void ClickCell(RiGrid* grid, int row, int col) {
    Click(grid->GetGridWindow(), CellMiddle(grid, row, col));
}

// Rests the mouse on the middle of a cell.
inline void MoveToCell(RiGrid* grid, int row, int col) {
    const wxPoint at = CellMiddle(grid, row, col);
    wxUIActionSimulator sim;
    sim.MouseMove(grid->GetGridWindow()->ClientToScreen(at));
    YieldFor(100);
}

inline void DoubleClickCell(RiGrid* grid, int row, int col) {
    MoveToCell(grid, row, col);
    wxUIActionSimulator sim;
    sim.MouseDblClick();
    YieldFor(300);
}

// The click event a button with identifier `id` sends, without the mouse:
// for what a click would only wait on.
inline void Press(wxWindow* button, int id) {
    wxCommandEvent click(wxEVT_BUTTON, id);
    button->GetEventHandler()->ProcessEvent(click);
}

#endif

// The pieces both recovery pages build the same way: the big skinned buttons
// with their font, the list grids with their look, and their tasks.
#ifndef QUILLORY_WINDOW_CONTENT_PAGE_CONTROLS_H
#define QUILLORY_WINDOW_CONTENT_PAGE_CONTROLS_H

#include "domain/task_group.h"

#include <wx/bitmap.h>
#include <wx/font.h>
#include <wx/gdicmn.h>

class RiGrid;
class VoWordButton;
class wxWindow;

// A big button on a page, blending into the page's background; its label is
// set later with PageButtonFont().
VoWordButton* CreatePageButton(wxWindow* page, int id, const wxPoint& position,
                               const wxBitmap& page_background);
wxFont PageButtonFont();

// The face's label font of a grid: Arial at the given size.
wxFont GridLabelFont(int points);

// A grid showing one row per item: no row labels, rows of 36 pixels, whole
// rows selected, labels in the native look.
void SetUpListGrid(RiGrid* grid, int label_points);

// A grid showing photos by the cell: numbered rows of `row_height` pixels,
// single cells selected, no column labels. Its table is set before.
void SetUpThumbnailGrid(RiGrid* grid, int row_height);

// Starts a task of a page. When no thread can be started the user is told,
// and the caller still owns the context; a page whose tasks were stopped (the
// window is closing) starts nothing and says nothing.
bool StartPageTask(TaskGroup& tasks, void* context, TaskFunction run);

#endif

#include "window/content/page_controls.h"

#include "app/product_info.h"
#include "window/base/face_paths.h"
#include "window/base/ri_grid.h"
#include "window/base/theme_images.h"
#include "window/base/vo_word_button.h"

#include <wx/msgdlg.h>
#include <wx/settings.h>

namespace {
// Where the label sits in the big button's image.
constexpr int kPageButtonTextTop = 10;
}  // namespace

VoWordButton* CreatePageButton(wxWindow* page, int id, const wxPoint& position,
                               const wxBitmap& page_background) {
    VoWordButton* button = VoWordButton::CreateFromTheme(
        page, id, position, face_path::kBigButtonCrop, theme_image::kBigButton, kPageButtonTextTop);
    button->SetBackground(page_background, kButtonBackgroundCut);
    return button;
}

wxFont PageButtonFont() {
    wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    font.SetWeight(wxFONTWEIGHT_BOLD);
    font.SetPointSize(14);
    return font;
}

wxFont GridLabelFont(int points) {
    return wxFont(points > 0 ? points : 9, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL,
                  wxFONTWEIGHT_NORMAL, false, "Arial", wxFONTENCODING_ISO8859_1);
}

namespace {
// What every grid of the pages shares: an empty grid with the face's label
// font in the native look (whose height the column labels take), scrolled by
// the pixel, with no cell cursor and no resizing by dragging.
void SetUpPageGrid(RiGrid* grid, int label_points, int row_height,
                   wxGrid::wxGridSelectionModes selection) {
    // A grid given a table of its own before keeps it.
    if (!grid->GetTable()) grid->CreateGrid(0, 0, wxGrid::wxGridSelectCells);
    grid->SetDefaultRowSize(row_height, false);
    grid->SetScrollLineX(1);
    grid->SetLabelFont(GridLabelFont(label_points));
    grid->SetSelectionMode(selection);
    grid->HideCellEditControl();
    // The grid itself stays editable: the pages make their cells read-only
    // through the column and cell attributes, so no editor ever opens.
    grid->EnableEditing(true);
    grid->SetCellHighlightPenWidth(0);
    grid->EnableDragGridSize(false);
    grid->SetUseNativeColLabels(true);
}
}  // namespace

void SetUpListGrid(RiGrid* grid, int label_points) {
    SetUpPageGrid(grid, label_points, 36, wxGrid::wxGridSelectRows);
    grid->SetRowLabelSize(0);
    // A face narrow enough for dates and numbers to fit their columns.
    grid->SetDefaultCellFont(wxFont(9, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL,
                                    false, "Arial"));
}

void SetUpThumbnailGrid(RiGrid* grid, int row_height) {
    SetUpPageGrid(grid, 9, row_height, wxGrid::wxGridSelectCells);
    grid->SetRowLabelSize(32);
    grid->SetColLabelSize(0);
}

bool StartPageTask(TaskGroup& tasks, void* context, TaskFunction run) {
    if (tasks.Start(context, run)) return true;
    if (tasks.stopped()) return false;
    wxMessageBox(_("The work could not be started: the system has no room for another thread."),
                 ProductInfo::GetProductTitle(), wxOK | wxCENTRE);
    return false;
}

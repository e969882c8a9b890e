#include "window/content/page_controls.h"

#include "window/base/face_file.h"
#include "window/base/face_paths.h"
#include "window/base/image_util.h"
#include "window/base/ri_grid.h"
#include "window/base/theme_colours.h"
#include "window/base/theme_images.h"
#include "window/base/vo_word_button.h"

#include <wx/settings.h>

VoWordButton* CreatePageButton(wxWindow* page, int id, const wxPoint& position,
                               const wxBitmap& page_background) {
    const FaceRect crop = FaceRectOrEmpty(face_path::kBigButtonCrop);
    auto* button = new VoWordButton;
    button->Create(page, id, position);
    button->SetBitmaps(ImageUtil::GetThemeBitmap(theme_image::kBigNormal), crop.x, crop.width,
                       ImageUtil::GetThemeBitmap(theme_image::kBigCurrent),
                       ImageUtil::GetThemeBitmap(theme_image::kBigPressed));
    button->SetBackground(page_background, 0);
    button->SetForegroundColour(theme_colour::kButtonText);
    button->SetTextTop(10);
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

void SetUpListGrid(RiGrid* grid, int label_points) {
    grid->CreateGrid(0, 0, wxGrid::wxGridSelectCells);
    grid->SetColLabelSize(12);
    grid->SetRowLabelSize(0);
    grid->SetDefaultRowSize(36, false);
    grid->SetScrollLineX(1);
    grid->SetLabelFont(GridLabelFont(label_points));
    // A face narrow enough for dates and numbers to fit their columns.
    grid->SetDefaultCellFont(wxFont(9, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL,
                                    false, "Arial"));
    grid->SetSelectionMode(wxGrid::wxGridSelectRows);
    grid->HideCellEditControl();
    grid->EnableEditing(true);
    grid->SetCellHighlightPenWidth(0);
    grid->EnableDragGridSize(false);
    grid->SetUseNativeColLabels(true);
}

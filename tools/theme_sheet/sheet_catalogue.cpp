// Every theme image on a checkerboard, and every state of the skinned buttons.
#include "sheet_painter.h"

#include "sheet_style.h"

#include "window/base/face_file.h"
#include "window/base/face_paths.h"
#include "window/base/image_util.h"
#include "window/base/theme_images.h"
#include "window/base/vo_bitmap_button.h"
#include "window/base/vo_bottom_word_button.h"
#include "window/base/vo_word_button.h"

#include <algorithm>
#include <utility>

namespace {

const char* const kStateNames[] = {"normal", "current", "pressed", "disabled"};
const ButtonState kStates[] = {ButtonState::kNormal, ButtonState::kCurrent, ButtonState::kPressed,
                               ButtonState::kDisabled};

}  // namespace

void SheetPainter::PaintCatalogue(wxDC& dc, wxPoint origin) {
    const int width = kSheetWidth - origin.x - 20;
    int x = 0;
    int y = 0;
    int row_height = 0;
    for (const char* name : theme_image::kAll) {
        wxBitmap image = Image(name);
        if (!image.IsOk()) continue;
        const wxSize size = image.GetSize();
        wxString caption = wxString(name).AfterLast('/') +
                           wxString::Format(" %dx%d", size.x, size.y);
        // The backgrounds are shown whole in the compositions; here at 1:4.
        if (size.x > 400) {
            image = Scaled(image, size.x / 4, size.y / 4, wxIMAGE_QUALITY_HIGH);
            caption += " (1:4)";
        }
        dc.SetFont(GuiFont(8, false));
        const int cell_width = std::max(image.GetWidth(), dc.GetTextExtent(caption).x) + 14;
        const int cell_height = image.GetHeight() + 24;
        if (x + cell_width > width) {
            x = 0;
            y += row_height;
            row_height = 0;
        }
        const wxPoint at = origin + wxPoint(x, y);
        Checkerboard(dc, wxRect(at, image.GetSize()));
        dc.DrawBitmap(image, at, true);
        Caption(dc, caption, at + wxPoint(0, image.GetHeight() + 3));
        x += cell_width;
        row_height = std::max(row_height, cell_height);
    }

    // Kind icons as the tree shows them at 16 and 24 pixels, on white, on the
    // tree's colour and on the selection colour.
    y += row_height + 8;
    Caption(dc, "kind icons at 24 and at 16 (scaled as the tree scales them)", origin + wxPoint(0, y));
    y += 18;
    const wxColour grounds[] = {*wxWHITE,
                                GetFaceRect(face_path::kTreeColour)
                                    ? GetFaceRect(face_path::kTreeColour)->Colour()
                                    : *wxRED,
                                wxColour(53, 132, 228)};
    for (const wxColour& ground : grounds) {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(ground));
        dc.DrawRectangle(origin.x, origin.y + y, 10 * 34 + 8, 32);
        dc.DrawRectangle(origin.x + 360, origin.y + y, 10 * 24 + 8, 32);
        for (int i = 0; i < kKindCount; ++i) {
            const wxBitmap icon = Image(theme_image::kKindIcons[i]);
            dc.DrawBitmap(icon, origin + wxPoint(4 + i * 34, y + 4), true);
            dc.DrawBitmap(Scaled(icon, 16, 16, wxIMAGE_QUALITY_NORMAL),
                          origin + wxPoint(364 + i * 24, y + 8), true);
        }
        y += 36;
    }
}

void SheetPainter::PaintButtonStates(wxDC& dc, wxPoint origin) {
    int y = 0;
    for (int i = 0; i < 4; ++i) {
        Caption(dc, kStateNames[i], origin + wxPoint(60 + i * 232, y));
    }
    y += 18;

    // Big buttons on the page background, small on the dialog's footer.
    const wxRect list_area = Face(face_path::kListWindow);
    const wxBitmap page_background = ImageUtil::CropBitmap(
        Image(theme_image::kBackground), list_area.x, list_area.y, list_area.width, list_area.height);
    wxWindow* page = NewParent(list_area.GetSize());
    const wxString labels[] = {"Start Scan", "Back", "Recover", "Wiederherstellen"};
    for (const wxString& label : labels) {
        Caption(dc, "big", origin + wxPoint(0, y + 14));
        for (int i = 0; i < 4; ++i) {
            VoWordButton* button = NewBigButton(page, wxPoint(500, 484), page_background, label);
            PutInState(*button, kStates[i]);
            dc.DrawBitmap(RenderButton(*button), origin + wxPoint(60 + i * 232, y), false);
            button->Destroy();
        }
        y += 52;
    }

    const wxBitmap dialog = Image(theme_image::kDialogBackground);
    wxWindow* dialog_parent = NewParent(dialog.GetSize());
    Caption(dc, "small", origin + wxPoint(0, y + 4));
    for (int i = 0; i < 4; ++i) {
        VoWordButton* ok = NewOkButton(dialog_parent, wxPoint(380, 249), dialog);
        PutInState(*ok, kStates[i]);
        dc.DrawBitmap(RenderButton(*ok), origin + wxPoint(60 + i * 232, y), false);
    }
    y += 36;

    // Toolbar buttons on the toolbar, title bar buttons on the title strip.
    const wxBitmap background = Image(theme_image::kBackground);
    const wxRect tool_area = Face(face_path::kToolWindow);
    const wxBitmap bar =
        ImageUtil::CropBitmap(background, tool_area.x, tool_area.y, tool_area.width, tool_area.height);
    wxWindow* toolbar = NewParent(tool_area.GetSize());
    const int tool_y = Face(face_path::kHomeButton).y;
    const std::pair<theme_image::ButtonImages, const char*> tools[] = {
        {theme_image::kHomeButton, "Home"}, {theme_image::kHelpButton, "Help"}};
    Caption(dc, "toolbar", origin + wxPoint(0, y + 24));
    for (int i = 0; i < 4; ++i) {
        const wxRect ground(origin + wxPoint(60 + i * 232, y), wxSize(130, tool_area.height));
        dc.DrawBitmap(ImageUtil::CropBitmap(bar, 700, 0, ground.width, ground.height),
                      ground.GetPosition(), false);
        int x = 6;
        for (const auto& [images, label] : tools) {
            VoBottomWordButton* button =
                NewToolButton(toolbar, wxPoint(700 + x, tool_y), images, bar, label);
            PutInState(*button, kStates[i]);
            dc.DrawBitmap(RenderButton(*button), ground.GetPosition() + wxPoint(x, tool_y), false);
            x += button->GetSize().x;
        }
    }
    y += tool_area.height + 10;

    const wxRect title_area = Face(face_path::kTitleWindow);
    const wxBitmap strip =
        ImageUtil::CropBitmap(background, title_area.x, title_area.y, title_area.width, title_area.height);
    wxWindow* title = NewParent(title_area.GetSize());
    const theme_image::ButtonImages title_images[] = {
        theme_image::kSettingButton, theme_image::kMinimizeButton, theme_image::kCloseButton};
    Caption(dc, "title bar", origin + wxPoint(0, y + 8));
    for (int i = 0; i < 4; ++i) {
        const wxPoint ground = origin + wxPoint(60 + i * 232, y);
        dc.DrawBitmap(ImageUtil::CropBitmap(strip, 820, 0, 140, strip.GetHeight()), ground, false);
        int x = 2;
        for (const auto& images : title_images) {
            VoBitmapButton* button = NewTitleButton(title, wxPoint(820 + x, 0), images, strip);
            PutInState(*button, kStates[i]);
            dc.DrawBitmap(RenderButton(*button), ground + wxPoint(x, 0), false);
            x += button->GetSize().x + 1;
        }
    }
}

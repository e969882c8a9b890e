// The windows of the program composed at 1:1 as they place the theme's
// images and face rectangles.
#include "sheet_painter.h"

#include "sheet_style.h"

#include "app/product_info.h"
#include "window/base/face_file.h"
#include "window/base/face_paths.h"
#include "window/base/image_util.h"
#include "window/base/theme_images.h"
#include "window/base/vo_bitmap_button.h"
#include "window/base/vo_bottom_word_button.h"
#include "window/base/vo_word_button.h"
#include "window/content/kind_columns.h"

#include <wx/renderer.h>

#include <algorithm>
#include <utility>

wxBitmap SheetPainter::MainWindow() {
    wxBitmap window(Image(theme_image::kBackground).GetSize(), 24);
    wxMemoryDC dc(window);
    PaintMainWindow(dc, wxPoint(0, 0));
    dc.SelectObject(wxNullBitmap);
    return window;
}

wxBitmap SheetPainter::KindWindow() {
    wxBitmap window(Image(theme_image::kBackground).GetSize(), 24);
    wxMemoryDC dc(window);
    PaintKindPage(dc, wxPoint(0, 0));
    dc.SelectObject(wxNullBitmap);
    return window;
}

void SheetPainter::PaintMainWindow(wxDC& dc, wxPoint origin) {
    const wxBitmap background = Image(theme_image::kBackground);
    dc.DrawBitmap(background, origin, false);
    PaintTitleBar(dc, origin, background);
    PaintToolbar(dc, origin, background);
    PaintListPage(dc, origin, background);
}

void SheetPainter::PaintTitleBar(wxDC& dc, wxPoint origin, const wxBitmap& background) {
    const wxRect area = Face(face_path::kTitleWindow);
    const wxBitmap strip = ImageUtil::CropBitmap(background, area.x, area.y, area.width, area.height);
    dc.DrawBitmap(strip, origin + area.GetPosition(), false);

    // Right to left, 1 pixel apart, as the title bar places them.
    wxWindow* parent = NewParent(area.GetSize());
    int right = background.GetWidth();
    for (const auto& images : {theme_image::kCloseButton, theme_image::kMinimizeButton,
                               theme_image::kSettingButton}) {
        const int x = right - Image(images.normal).GetWidth();
        VoBitmapButton* button = NewTitleButton(parent, wxPoint(x, 0), images, strip);
        dc.DrawBitmap(RenderButton(*button), origin + area.GetPosition() + wxPoint(x, 0), false);
        right = x - 1;
    }
}

void SheetPainter::PaintToolbar(wxDC& dc, wxPoint origin, const wxBitmap& background) {
    const wxRect area = Face(face_path::kToolWindow);
    const wxBitmap bar = ImageUtil::CropBitmap(background, area.x, area.y, area.width, area.height);
    const wxPoint at = origin + area.GetPosition();
    dc.DrawBitmap(bar, at, false);

    const wxBitmap icon = Scaled(Image(theme_image::kApplicationIcon), 48, 48, wxIMAGE_QUALITY_HIGH);
    dc.DrawBitmap(icon, at + wxPoint(20, (bar.GetHeight() - icon.GetHeight()) / 2), false);

    const wxColour text_colour = GetFaceRect(face_path::kToolTextColour)
                                     ? GetFaceRect(face_path::kToolTextColour)->Colour()
                                     : *wxRED;
    dc.SetTextForeground(text_colour);
    dc.SetFont(FaceFont(20, true));
    const wxString company = ProductInfo::GetCompanyName();
    const wxString product = ProductInfo::GetProductTitle().Mid(company.length() + 1);
    const wxSize product_size = dc.GetTextExtent(product);
    dc.DrawText(product, at + wxPoint(100, bar.GetHeight() - product_size.y - 8));
    dc.SetFont(GuiFont(Face(face_path::kToolTitleFont).height, false));
    dc.DrawText(company, at + wxPoint(100, 8));

    // Home and Help end up right-aligned 2 pixels from the edge once labelled.
    const wxRect home_face = Face(face_path::kHomeButton);
    wxWindow* parent = NewParent(area.GetSize());
    VoBottomWordButton* buttons[] = {
        NewToolButton(parent, home_face.GetPosition(), theme_image::kHomeButton, bar, "Home"),
        NewToolButton(parent, home_face.GetPosition(), theme_image::kHelpButton, bar, "Help")};
    const int help_x = area.width - buttons[1]->GetSize().x - 2;
    buttons[1]->Move(help_x, home_face.y);
    buttons[0]->Move(help_x - buttons[0]->GetSize().x, home_face.y);
    for (VoBottomWordButton* button : buttons) {
        dc.DrawBitmap(RenderButton(*button), at + button->GetPosition(), false);
    }
}

void SheetPainter::PaintListPage(wxDC& dc, wxPoint origin, const wxBitmap& background) {
    const wxRect area = Face(face_path::kListWindow);
    const wxBitmap page_background =
        ImageUtil::CropBitmap(background, area.x, area.y, area.width, area.height);
    const wxPoint at = origin + area.GetPosition();
    dc.DrawBitmap(page_background, at, false);

    const wxRect line1 = Face(face_path::kDescription1);
    const wxRect font1 = Face(face_path::kDescription1Font);
    const wxRect line2 = Face(face_path::kDescription2);
    const wxRect font2 = Face(face_path::kDescription2Font);
    dc.SetTextForeground(*wxBLACK);
    dc.SetFont(FaceFont(font1.height, font1.x != 0));
    dc.DrawText("Select an iTunes backup file of your iOS device below to scan.",
                at + line1.GetPosition());
    dc.SetFont(FaceFont(font2.height, false));
    dc.DrawText("If your iOS device is not listed here, it may be because iTunes has not made "
                "backup for the device.",
                at + line2.GetPosition());

    // The grid's rectangle and its column labels (12 pixels high).
    const wxRect grid = Face(face_path::kListGrid);
    dc.SetPen(wxPen(wxColour(190, 200, 204)));
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(wxRect(at + grid.GetPosition(), grid.GetSize()));
    const int label_points = Face(face_path::kListGridLabel).height;
    const std::pair<const char*, int> columns[] = {
        {"Device Name", 290}, {"Backup Date", 170}, {"Serial Number", 138}};
    int x = grid.x;
    dc.SetFont(FaceFont(label_points, false));
    for (const auto& [label, width] : columns) {
        const wxRect cell(at + wxPoint(x, grid.y), wxSize(width, 12));
        wxRendererNative::Get().DrawHeaderButton(frame_, dc, cell);
        dc.DrawLabel(label, cell, wxALIGN_CENTER);
        x += width;
    }

    wxWindow* parent = NewParent(area.GetSize());
    const wxRect scan = Face(face_path::kScanButton);
    VoWordButton* button = NewBigButton(parent, scan.GetPosition(), page_background, "Start Scan");
    AlignRight(button, area.width);
    dc.DrawBitmap(RenderButton(*button), at + button->GetPosition(), false);
}

void SheetPainter::PaintKindPage(wxDC& dc, wxPoint origin) {
    const wxBitmap background = Image(theme_image::kBackground);
    dc.DrawBitmap(background, origin, false);
    PaintTitleBar(dc, origin, background);
    PaintToolbar(dc, origin, background);

    const wxRect area = Face(face_path::kKindWindow);
    const wxBitmap page_background = ImageUtil::CropBitmap(
        Image(theme_image::kKindBackground), area.x, area.y, area.width, area.height);
    const wxPoint at = origin + area.GetPosition();
    dc.DrawBitmap(page_background, at, false);

    // The kind tree: its colour, and the ten kinds with their 16-pixel icons
    // scaled the way the tree scales them.
    const wxRect tree = Face(face_path::kTree);
    const wxColour tree_colour = GetFaceRect(face_path::kTreeColour)
                                     ? GetFaceRect(face_path::kTreeColour)->Colour()
                                     : *wxRED;
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(tree_colour));
    dc.DrawRectangle(wxRect(at + tree.GetPosition(), tree.GetSize()));
    dc.SetFont(GuiFont(10, false));
    dc.SetTextForeground(*wxBLACK);
    for (int i = 0; i < kKindCount; ++i) {
        const wxPoint row = at + tree.GetPosition() + wxPoint(20, 4 + i * 28);
        if (i == 0) {
            dc.SetBrush(wxBrush(wxColour(53, 132, 228)));
            dc.DrawRectangle(at.x + tree.x, row.y - 2, tree.width, 26);
            dc.SetTextForeground(*wxWHITE);
        } else {
            dc.SetTextForeground(*wxBLACK);
        }
        dc.DrawBitmap(Scaled(Image(theme_image::kKindIcons[i]), 16, 16, wxIMAGE_QUALITY_NORMAL),
                      row + wxPoint(0, 3), true);
        dc.DrawText(wxString::Format("%s (0)", KindViewOf(i).tree_label), row + wxPoint(22, 2));
    }

    // The item grid's rectangle with the Call History columns, "Check All"
    // under it.
    const wxRect grid = Face(face_path::kKindGrid);
    dc.SetPen(wxPen(wxColour(190, 200, 204)));
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(wxRect(at + grid.GetPosition(), grid.GetSize()));
    const std::pair<const char*, int> columns[] = {
        {"Name", 140}, {"Phone Number", 150}, {"Date Time", 130}, {"Type", 100}, {"Duration", 102}};
    int x = grid.x;
    dc.SetFont(FaceFont(Face(face_path::kKindGridLabel).height, false));
    dc.SetTextForeground(*wxBLACK);
    for (const auto& [label, width] : columns) {
        const wxRect cell(at + wxPoint(x, grid.y), wxSize(width, 12));
        wxRendererNative::Get().DrawHeaderButton(frame_, dc, cell);
        dc.DrawLabel(label, cell, wxALIGN_CENTER);
        x += width;
    }
    const wxPoint check_at = at + wxPoint(grid.x + 4, grid.y + grid.height + 2);
    const wxSize check_size = wxRendererNative::Get().GetCheckBoxSize(frame_);
    wxRendererNative::Get().DrawCheckBox(frame_, dc, wxRect(check_at + wxPoint(0, 2), check_size));
    dc.SetFont(GuiFont(10, false));
    dc.DrawText("Check All", check_at + wxPoint(check_size.x + 6, 2));

    // Recover 10 pixels from the right edge, Back touching it, the gauge
    // filling the rest of the row.
    wxWindow* parent = NewParent(area.GetSize());
    const wxRect recover_face = Face(face_path::kRecoverButton);
    VoWordButton* recover =
        NewBigButton(parent, recover_face.GetPosition(), page_background, "Recover");
    AlignRight(recover, area.width);
    VoWordButton* back = NewBigButton(parent, Face(face_path::kBackButton).GetPosition(),
                                      page_background, "Back");
    back->Move(recover->GetPosition().x - back->GetSize().x, recover->GetPosition().y);
    for (VoWordButton* button : {back, recover}) {
        dc.DrawBitmap(RenderButton(*button), at + button->GetPosition(), false);
    }
    wxRect gauge = Face(face_path::kGauge);
    gauge.width = back->GetPosition().x - gauge.x - 10;
    wxRendererNative::Get().DrawGauge(frame_, dc, wxRect(at + gauge.GetPosition(), gauge.GetSize()),
                                      40, 100);
}

void SheetPainter::PaintAboutDialog(wxDC& dc, wxPoint origin) {
    const wxBitmap background = Image(theme_image::kDialogBackground);
    const int width = background.GetWidth();
    const int height = background.GetHeight();
    dc.DrawBitmap(background, origin, false);

    wxWindow* parent = NewParent(background.GetSize());
    int right = width;
    for (const auto& images : {theme_image::kCloseButton, theme_image::kMinimizeButton}) {
        const int x = right - Image(images.normal).GetWidth();
        VoBitmapButton* button = NewTitleButton(parent, wxPoint(x, 2), images, background);
        dc.DrawBitmap(RenderButton(*button), origin + wxPoint(x, 2), false);
        right = x - 1;
    }

    const wxBitmap icon = Scaled(Image(theme_image::kApplicationIcon), 80, 80, wxIMAGE_QUALITY_HIGH);
    dc.DrawBitmap(icon, origin + wxPoint((width - icon.GetWidth()) / 2, 36), true);

    dc.SetFont(GuiFont(10, true));
    dc.SetTextForeground(*wxWHITE);
    dc.DrawText("About", origin + wxPoint(20, 6));

    dc.SetFont(GuiFont(10, false));
    dc.SetTextForeground(*wxBLACK);
    const wxString product = ProductInfo::GetProductTitle() + " " + ProductInfo::GetVersion();
    dc.DrawText(product, origin + wxPoint((width - dc.GetTextExtent(product).x) / 2, 120));
    const wxString rights = "(C) " + ProductInfo::GetCompanyName();
    dc.DrawText(rights, origin + wxPoint((width - dc.GetTextExtent(rights).x) / 2, 150));
    wxFont link_font = GuiFont(10, false);
    link_font.SetUnderlined(true);
    dc.SetFont(link_font);
    dc.SetTextForeground(*wxBLUE);
    const wxString link = "(home page address)";
    dc.DrawText(link, origin + wxPoint((width - dc.GetTextExtent(link).x) / 2, 190));

    const int ok_y = height - Image(theme_image::kSmallNormal).GetHeight() - 30;
    VoWordButton* ok = NewOkButton(parent, wxPoint(380, ok_y), background);
    dc.DrawBitmap(RenderButton(*ok), origin + ok->GetPosition(), false);
}

void SheetPainter::PaintConversation(wxDC& dc, wxPoint origin) {
    const wxRect grid = Face(face_path::kKindGrid);
    const wxSize view(grid.width - 280, grid.height);
    dc.SetPen(wxPen(wxColour(190, 200, 204)));
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(wxRect(origin, view));
    dc.SetClippingRegion(wxRect(origin, view));

    struct Bubble {
        bool outgoing;
        int lines;
        int last_line_width;
    };
    const Bubble bubbles[] = {{false, 1, 120}, {true, 2, 90}, {false, 4, 60}, {true, 1, 40}};
    const wxBitmap incoming[] = {Image(theme_image::kIncomingTop), Image(theme_image::kIncomingCenter),
                                 Image(theme_image::kIncomingBottom)};
    const wxBitmap outgoing[] = {Image(theme_image::kOutgoingTop), Image(theme_image::kOutgoingCenter),
                                 Image(theme_image::kOutgoingBottom)};
    dc.SetFont(GuiFont(10, false));
    const int line_height = dc.GetTextExtent("Ag").y;
    int top = 20;
    for (const Bubble& bubble : bubbles) {
        const wxBitmap* images = bubble.outgoing ? outgoing : incoming;
        const int left = bubble.outgoing ? 120 : 2;
        const int text_left = bubble.outgoing ? 10 : 22;
        // As the conversation view lays out and paints a bubble.
        dc.DrawBitmap(images[0], origin + wxPoint(left, top), true);
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(wxColour(120, 130, 135)));
        dc.DrawRectangle(origin.x + left + text_left, origin.y + top + 2 + 4, 118, line_height - 8);
        const int center_top = top + images[0].GetHeight();
        const int center_height = 10 + bubble.lines * (line_height + 6);
        const int tile = images[1].GetHeight();
        for (int y = 0; y < center_height; y += tile) {
            const int part = std::min(tile, center_height - y);
            dc.DrawBitmap(ImageUtil::CropBitmap(images[1], 0, 0, images[1].GetWidth(), part),
                          origin + wxPoint(left, center_top + y), true);
        }
        dc.SetBrush(wxBrush(wxColour(60, 66, 70)));
        for (int line = 0; line < bubble.lines; ++line) {
            const int width = line + 1 == bubble.lines ? bubble.last_line_width : 180;
            dc.DrawRectangle(origin.x + left + text_left,
                             origin.y + center_top + 10 + line * (line_height + 6) + 3, width,
                             line_height - 6);
        }
        const int bottom_top = center_top + center_height;
        dc.DrawBitmap(images[2], origin + wxPoint(left, bottom_top), false);
        top = bottom_top + images[2].GetHeight() + 20;
    }
    dc.DestroyClippingRegion();
}


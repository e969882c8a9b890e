#include "sheet_painter.h"

#include "app/product_info.h"
#include "window/base/face_file.h"
#include "window/base/face_paths.h"
#include "window/base/image_util.h"
#include "window/base/theme_images.h"
#include "window/base/vo_bitmap_button.h"
#include "window/base/vo_bottom_word_button.h"
#include "window/base/vo_word_button.h"

#include <wx/image.h>
#include <wx/panel.h>
#include <wx/renderer.h>
#include <wx/settings.h>

#include <algorithm>

namespace {

constexpr int kSheetWidth = 1760;
constexpr int kSheetHeight = 1900;
const wxColour kSheetColour(214, 220, 223);
const wxColour kPageTextColour(10, 42, 52);  // the pages' button label colour

// The fonts the windows build from face entries: "Arial", swiss, ISO 8859-1.
wxFont FaceFont(int points, bool bold) {
    return wxFont(points, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL,
                  bold ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL, false, "Arial",
                  wxFONTENCODING_ISO8859_1);
}

wxFont GuiFont(int points, bool bold) {
    wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    font.SetPointSize(points);
    font.SetWeight(bold ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL);
    return font;
}

wxBitmap Scaled(const wxBitmap& bitmap, int width, int height, wxImageResizeQuality quality) {
    if (!bitmap.IsOk()) return bitmap;
    return wxBitmap(bitmap.ConvertToImage().Scale(width, height, quality));
}

// The mouse event that moves a skinned button into a state.
void Send(wxWindow& button, wxEventType type) {
    wxMouseEvent event(type);
    event.SetEventObject(&button);
    button.GetEventHandler()->ProcessEvent(event);
}

const char* const kStateNames[] = {"normal", "current", "pressed", "disabled"};
const ButtonState kStates[] = {ButtonState::kNormal, ButtonState::kCurrent, ButtonState::kPressed,
                               ButtonState::kDisabled};

}  // namespace

SheetPainter::SheetPainter() {
    frame_ = new wxFrame(nullptr, wxID_ANY, "theme sheet", wxDefaultPosition, wxSize(200, 200));
}

SheetPainter::~SheetPainter() { frame_->Destroy(); }

wxBitmap SheetPainter::Image(const char* name) {
    wxBitmap bitmap = ImageUtil::GetThemeBitmap(name);
    if (!bitmap.IsOk()) problems_.push_back(std::string("missing image ") + name);
    return bitmap;
}

wxRect SheetPainter::Face(const wchar_t* path) {
    const FaceRect* rect = GetFaceRect(path);
    if (!rect) {
        problems_.push_back("missing face entry " + wxString(path).ToStdString());
        return wxRect();
    }
    return rect->Rect();
}

wxWindow* SheetPainter::NewParent(wxSize size) {
    return new wxPanel(frame_, wxID_ANY, wxPoint(0, 0), size, wxBORDER_NONE);
}

VoWordButton* SheetPainter::NewBigButton(wxWindow* parent, wxPoint position,
                                         const wxBitmap& background, const wxString& label) {
    const wxRect crop = Face(face_path::kBigButtonCrop);
    auto* button = new VoWordButton;
    button->Create(parent, wxID_ANY, position);
    button->SetBitmaps(Image(theme_image::kBigNormal), crop.x, crop.width,
                       Image(theme_image::kBigCurrent), Image(theme_image::kBigPressed));
    button->SetBackground(background, kButtonBackgroundCut);
    button->SetForegroundColour(kPageTextColour);
    button->SetTextTop(10);
    button->SetLabelAndFont(label, GuiFont(14, true));
    return button;
}

void SheetPainter::AlignRight(VoWordButton* button, int parent_width) {
    button->Move(parent_width - button->GetSize().x - 10, button->GetPosition().y);
}

wxBitmap SheetPainter::RenderButton(VoWordButton& button) {
    wxBitmap bitmap(button.GetSize());
    wxMemoryDC dc(bitmap);
    button.Render(dc);
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

wxBitmap SheetPainter::RenderButton(VoBitmapButton& button) {
    wxBitmap bitmap(button.GetSize());
    wxMemoryDC dc(bitmap);
    button.Render(dc);
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

void SheetPainter::PutInState(wxWindow& button, ButtonState state) {
    button.Enable(true);
    switch (state) {
        case ButtonState::kCurrent:
            Send(button, wxEVT_ENTER_WINDOW);
            break;
        case ButtonState::kPressed:
            Send(button, wxEVT_ENTER_WINDOW);
            Send(button, wxEVT_LEFT_DOWN);
            break;
        case ButtonState::kDisabled:
            button.Enable(false);
            break;
        default:
            break;
    }
}

void SheetPainter::Checkerboard(wxDC& dc, wxRect rect) {
    dc.SetPen(*wxTRANSPARENT_PEN);
    for (int y = rect.y; y < rect.GetBottom(); y += 8) {
        for (int x = rect.x; x < rect.GetRight(); x += 8) {
            const bool dark = ((x - rect.x) / 8 + (y - rect.y) / 8) % 2;
            dc.SetBrush(wxBrush(dark ? wxColour(190, 196, 199) : wxColour(236, 239, 240)));
            dc.DrawRectangle(x, y, std::min(8, rect.GetRight() + 1 - x),
                             std::min(8, rect.GetBottom() + 1 - y));
        }
    }
}

void SheetPainter::Caption(wxDC& dc, const wxString& text, wxPoint at) {
    dc.SetFont(GuiFont(8, false));
    dc.SetTextForeground(wxColour(60, 70, 75));
    dc.DrawText(text, at);
}

void SheetPainter::Heading(wxDC& dc, const wxString& text, wxPoint at) {
    dc.SetFont(GuiFont(11, true));
    dc.SetTextForeground(wxColour(20, 30, 35));
    dc.DrawText(text, at);
}

wxBitmap SheetPainter::Paint() {
    wxBitmap sheet(kSheetWidth, kSheetHeight, 24);
    wxMemoryDC dc(sheet);
    dc.SetBackground(wxBrush(kSheetColour));
    dc.Clear();

    Heading(dc, "Main window with the backup list page, 1:1", wxPoint(20, 14));
    PaintMainWindow(dc, wxPoint(20, 40));
    Heading(dc, "Kind page, 1:1", wxPoint(20, 700));
    PaintKindPage(dc, wxPoint(20, 726));
    Heading(dc, "About dialog, 1:1", wxPoint(20, 1386));
    PaintAboutDialog(dc, wxPoint(20, 1412));
    Heading(dc, "Conversation view (text lines shown as bars), 1:1", wxPoint(530, 1386));
    PaintConversation(dc, wxPoint(530, 1412));
    Heading(dc, "Theme images", wxPoint(1010, 14));
    PaintCatalogue(dc, wxPoint(1010, 40));
    Heading(dc, "Button states", wxPoint(1010, 1100));
    PaintButtonStates(dc, wxPoint(1010, 1126));

    dc.SelectObject(wxNullBitmap);
    return sheet;
}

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
    const theme_image::ButtonImages images[] = {theme_image::kCloseButton,
                                                theme_image::kMinimizeButton,
                                                theme_image::kSettingButton};
    wxWindow* parent = NewParent(area.GetSize());
    int right = background.GetWidth();
    for (const auto& set : images) {
        const wxBitmap normal = Image(set.normal);
        const int x = right - normal.GetWidth();
        auto* button = new VoBitmapButton(parent, wxID_ANY, wxPoint(x, 0), normal.GetSize());
        button->SetNormalBitmap(std::make_unique<wxBitmap>(normal));
        button->SetBackgroundBitmap(ImageUtil::CropBitmap(strip, x, 0, normal.GetWidth(), normal.GetHeight()));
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
    VoBottomWordButton* buttons[2];
    const theme_image::ButtonImages images[] = {theme_image::kHomeButton, theme_image::kHelpButton};
    const wxString labels[] = {"Home", "Help"};
    for (int i = 0; i < 2; ++i) {
        buttons[i] = new VoBottomWordButton;
        buttons[i]->Create(parent, wxID_ANY, home_face.GetPosition());
        buttons[i]->SetBitmaps(Image(images[i].normal), 0, 0, Image(images[i].current),
                               Image(images[i].pressed));
        buttons[i]->SetBackground(bar, kButtonBackgroundCut);
        buttons[i]->SetForegroundColour(*wxWHITE);
        buttons[i]->SetIconTextGap(home_face.height);
        buttons[i]->SetLabelAndFont(labels[i], GuiFont(10, false));
    }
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
    const char* const kinds[] = {"Call History", "Contacts",  "Messages",    "Notes",
                                 "Safari",       "Calendar",  "Reminders",   "Voice Memos",
                                 "Camera Roll",  "Photos"};
    dc.SetFont(GuiFont(10, false));
    dc.SetTextForeground(*wxBLACK);
    for (int i = 0; i < 10; ++i) {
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
        dc.DrawText(wxString::Format("%s (0)", kinds[i]), row + wxPoint(22, 2));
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
    const theme_image::ButtonImages images[] = {theme_image::kCloseButton,
                                                theme_image::kMinimizeButton};
    int right = width;
    for (const auto& set : images) {
        const wxBitmap normal = Image(set.normal);
        const int x = right - normal.GetWidth();
        auto* button = new VoBitmapButton(parent, wxID_ANY, wxPoint(x, 2), normal.GetSize());
        button->SetNormalBitmap(std::make_unique<wxBitmap>(normal));
        button->SetBackgroundBitmap(
            ImageUtil::CropBitmap(background, x, 2, normal.GetWidth(), normal.GetHeight()));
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

    const wxBitmap small = Image(theme_image::kSmallNormal);
    const wxRect crop = Face(face_path::kSmallButtonCrop);
    auto* ok = new VoWordButton;
    ok->Create(parent, wxID_OK, wxPoint(380, height - small.GetHeight() - 30));
    ok->SetBitmaps(small, crop.x, crop.width, Image(theme_image::kSmallCurrent),
                   Image(theme_image::kSmallPressed));
    ok->SetBackground(background, kButtonBackgroundCut);
    ok->SetForegroundColour(kPageTextColour);
    ok->SetTextTop(2);
    ok->SetLabelAndFont("  Ok  ", GuiFont(10, true));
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
        for (int i = 0; i < 10; ++i) {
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
        Caption(dc, kStateNames[i], origin + wxPoint(130 + i * 150, y));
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
            dc.DrawBitmap(RenderButton(*button), origin + wxPoint(130 + i * 150, y), false);
            button->Destroy();
        }
        y += 52;
    }

    const wxBitmap dialog = Image(theme_image::kDialogBackground);
    wxWindow* dialog_parent = NewParent(dialog.GetSize());
    const wxRect crop = Face(face_path::kSmallButtonCrop);
    Caption(dc, "small", origin + wxPoint(0, y + 4));
    for (int i = 0; i < 4; ++i) {
        auto* ok = new VoWordButton;
        ok->Create(dialog_parent, wxID_ANY, wxPoint(380, 249));
        ok->SetBitmaps(Image(theme_image::kSmallNormal), crop.x, crop.width,
                       Image(theme_image::kSmallCurrent), Image(theme_image::kSmallPressed));
        ok->SetBackground(dialog, kButtonBackgroundCut);
        ok->SetForegroundColour(kPageTextColour);
        ok->SetTextTop(2);
        ok->SetLabelAndFont("  Ok  ", GuiFont(10, true));
        PutInState(*ok, kStates[i]);
        dc.DrawBitmap(RenderButton(*ok), origin + wxPoint(130 + i * 150, y), false);
    }
    y += 36;

    // Toolbar buttons on the toolbar, title bar buttons on the title strip.
    const wxBitmap background = Image(theme_image::kBackground);
    const wxRect tool_area = Face(face_path::kToolWindow);
    const wxBitmap bar =
        ImageUtil::CropBitmap(background, tool_area.x, tool_area.y, tool_area.width, tool_area.height);
    wxWindow* toolbar = NewParent(tool_area.GetSize());
    const wxRect home_face = Face(face_path::kHomeButton);
    const theme_image::ButtonImages tool_images[] = {theme_image::kHomeButton,
                                                     theme_image::kHelpButton};
    const wxString tool_labels[] = {"Home", "Help"};
    Caption(dc, "toolbar", origin + wxPoint(0, y + 24));
    for (int i = 0; i < 4; ++i) {
        const wxRect ground(origin + wxPoint(120 + i * 150, y), wxSize(130, tool_area.height));
        dc.DrawBitmap(ImageUtil::CropBitmap(bar, 700, 0, ground.width, ground.height),
                      ground.GetPosition(), false);
        int x = 6;
        for (int b = 0; b < 2; ++b) {
            auto* button = new VoBottomWordButton;
            button->Create(toolbar, wxID_ANY, wxPoint(700 + x, home_face.y));
            button->SetBitmaps(Image(tool_images[b].normal), 0, 0, Image(tool_images[b].current),
                               Image(tool_images[b].pressed));
            button->SetBackground(bar, kButtonBackgroundCut);
            button->SetForegroundColour(*wxWHITE);
            button->SetIconTextGap(home_face.height);
            button->SetLabelAndFont(tool_labels[b], GuiFont(10, false));
            PutInState(*button, kStates[i]);
            dc.DrawBitmap(RenderButton(*button), ground.GetPosition() + wxPoint(x, home_face.y),
                          false);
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
        const wxPoint ground = origin + wxPoint(120 + i * 150, y);
        dc.DrawBitmap(ImageUtil::CropBitmap(strip, 820, 0, 140, strip.GetHeight()), ground, false);
        int x = 2;
        for (const auto& set : title_images) {
            const wxBitmap normal = Image(set.normal);
            auto* button = new VoBitmapButton(title, wxID_ANY, wxPoint(820 + x, 0), normal.GetSize());
            button->SetNormalBitmap(std::make_unique<wxBitmap>(normal));
            button->SetCurrentBitmap(ImageUtil::LoadThemeBitmap(set.current));
            button->SetPressedBitmap(ImageUtil::LoadThemeBitmap(set.pressed));
            button->SetBackgroundBitmap(
                ImageUtil::CropBitmap(strip, 820 + x, 0, normal.GetWidth(), normal.GetHeight()));
            PutInState(*button, kStates[i]);
            dc.DrawBitmap(RenderButton(*button), ground + wxPoint(x, 0), false);
            x += normal.GetWidth() + 1;
        }
    }
}

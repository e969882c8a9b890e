#include "sheet_painter.h"

#include "sheet_style.h"

#include "window/base/face_file.h"
#include "window/base/face_paths.h"
#include "window/base/image_util.h"
#include "window/base/theme_images.h"
#include "window/base/vo_bitmap_button.h"
#include "window/base/vo_bottom_word_button.h"
#include "window/base/vo_word_button.h"

#include <wx/panel.h>

#include <algorithm>
#include <memory>

namespace {

constexpr int kSheetHeight = 1900;

// The mouse event that moves a skinned button into a state.
void Send(wxWindow& button, wxEventType type) {
    wxMouseEvent event(type);
    event.SetEventObject(&button);
    button.GetEventHandler()->ProcessEvent(event);
}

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

VoWordButton* SheetPainter::NewOkButton(wxWindow* parent, wxPoint position,
                                        const wxBitmap& background) {
    const wxRect crop = Face(face_path::kSmallButtonCrop);
    auto* button = new VoWordButton;
    button->Create(parent, wxID_OK, position);
    button->SetBitmaps(Image(theme_image::kSmallNormal), crop.x, crop.width,
                       Image(theme_image::kSmallCurrent), Image(theme_image::kSmallPressed));
    button->SetBackground(background, kButtonBackgroundCut);
    button->SetForegroundColour(kPageTextColour);
    button->SetTextTop(2);
    button->SetLabelAndFont("  Ok  ", GuiFont(10, true));
    return button;
}

VoBottomWordButton* SheetPainter::NewToolButton(wxWindow* parent, wxPoint position,
                                                const theme_image::ButtonImages& images,
                                                const wxBitmap& bar, const wxString& label) {
    auto* button = new VoBottomWordButton;
    button->Create(parent, wxID_ANY, position);
    button->SetBitmaps(Image(images.normal), 0, 0, Image(images.current), Image(images.pressed));
    button->SetBackground(bar, kButtonBackgroundCut);
    button->SetForegroundColour(*wxWHITE);
    button->SetIconTextGap(Face(face_path::kHomeButton).height);
    button->SetLabelAndFont(label, GuiFont(10, false));
    return button;
}

VoBitmapButton* SheetPainter::NewTitleButton(wxWindow* parent, wxPoint position,
                                             const theme_image::ButtonImages& images,
                                             const wxBitmap& ground) {
    const wxBitmap normal = Image(images.normal);
    auto* button = new VoBitmapButton(parent, wxID_ANY, position, normal.GetSize());
    button->SetNormalBitmap(std::make_unique<wxBitmap>(normal));
    button->SetCurrentBitmap(ImageUtil::LoadThemeBitmap(images.current));
    button->SetPressedBitmap(ImageUtil::LoadThemeBitmap(images.pressed));
    button->SetBackgroundBitmap(ImageUtil::CropBitmap(ground, position.x, position.y,
                                                      normal.GetWidth(), normal.GetHeight()));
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
    Heading(dc, "Button states", wxPoint(1010, 1140));
    PaintButtonStates(dc, wxPoint(1010, 1166));

    dc.SelectObject(wxNullBitmap);
    return sheet;
}


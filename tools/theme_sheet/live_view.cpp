#include "live_view.h"

#include "window/base/face_file.h"
#include "window/base/face_paths.h"
#include "window/base/image_util.h"
#include "window/base/theme_images.h"

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/dcbuffer.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/grid.h>
#include <wx/imaglist.h>
#include <wx/panel.h>
#include <wx/treectrl.h>
#include <wx/utils.h>

#include <chrono>
#include <thread>

namespace {

// A panel that paints one bitmap as its whole background.
class PicturePanel : public wxPanel {
public:
    PicturePanel(wxWindow* parent, const wxBitmap& picture, wxPoint position)
        : wxPanel(parent, wxID_ANY, position, picture.GetSize(), wxBORDER_NONE), picture_(picture) {
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            wxAutoBufferedPaintDC dc(this);
            dc.DrawBitmap(picture_, 0, 0, false);
        });
    }

private:
    wxBitmap picture_;
};

wxRect FaceRectOf(const wchar_t* path) {
    const FaceRect* rect = GetFaceRect(path);
    return rect ? rect->Rect() : wxRect();
}

wxFont LabelFont(const wchar_t* path) {
    return wxFont(FaceRectOf(path).height, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL,
                  wxFONTWEIGHT_NORMAL, false, "Arial", wxFONTENCODING_ISO8859_1);
}

// A grid set up the way the pages set theirs up, with empty columns.
void AddGrid(wxWindow* page, const wxRect& rect, const wchar_t* label_path,
             std::initializer_list<std::pair<const char*, int>> columns) {
    auto* grid = new wxGrid(page, wxID_ANY, rect.GetPosition(), rect.GetSize(), wxWANTS_CHARS);
    grid->CreateGrid(0, 0, wxGrid::wxGridSelectCells);
    grid->SetColLabelSize(12);
    grid->SetRowLabelSize(0);
    grid->SetDefaultRowSize(36, false);
    grid->SetLabelFont(LabelFont(label_path));
    grid->SetSelectionMode(wxGrid::wxGridSelectRows);
    grid->EnableDragGridSize(false);
    grid->SetUseNativeColLabels(true);
    for (const auto& [label, width] : columns) {
        grid->AppendCols(1);
        const int column = grid->GetNumberCols() - 1;
        grid->SetColLabelValue(column, label);
        grid->SetColSize(column, width);
    }
}

void AddKindControls(wxWindow* page) {
    const wxRect tree_rect = FaceRectOf(face_path::kTree);
    auto* tree = new wxTreeCtrl(page, 2, tree_rect.GetPosition(), tree_rect.GetSize(),
                                wxBORDER_NONE | wxTR_HIDE_ROOT | wxTR_LINES_AT_ROOT | wxTR_HAS_BUTTONS);
    if (const FaceRect* colour = GetFaceRect(face_path::kTreeColour)) {
        tree->SetBackgroundColour(colour->Colour());
    }
    tree->SetIndent(4);
    auto* icons = new wxImageList(16, 16, false, 1);
    for (const char* name : theme_image::kKindIcons) {
        wxImage icon = ImageUtil::GetThemeBitmap(name).ConvertToImage();
        icons->Add(wxBitmap(icon.Scale(16, 16, wxIMAGE_QUALITY_NORMAL)));
    }
    tree->AssignImageList(icons);
    const wxTreeItemId root = tree->AddRoot("root");
    const char* const kinds[] = {"Call History", "Contacts", "Messages",    "Notes",       "Safari",
                                 "Calendar",     "Reminders", "Voice Memos", "Camera Roll", "Photos"};
    for (int code = 0; code < kKindCount; ++code) {
        const wxTreeItemId item =
            tree->AppendItem(root, wxString::Format("%s (0)", kinds[code]), code, code);
        if (code == 0) tree->SelectItem(item);
    }

    const wxRect grid = FaceRectOf(face_path::kKindGrid);
    AddGrid(page, grid, face_path::kKindGridLabel,
            {{"Name", 140}, {"Phone Number", 150}, {"Date Time", 130}, {"Type", 100}, {"Duration", 102}});

    auto* check_all = new wxCheckBox(page, 3, "Check All",
                                     wxPoint(grid.x + 4, grid.y + grid.height + 2));
    check_all->SetBackgroundColour(*wxWHITE);
    check_all->SetForegroundColour(*wxBLACK);

    // The gauge as wide as the composed picture leaves room for it.
    const wxRect gauge_rect = FaceRectOf(face_path::kGauge);
    auto* gauge = new wxGauge(page, wxID_ANY, 100, gauge_rect.GetPosition(), gauge_rect.GetSize(),
                              wxBORDER_NONE | wxGA_HORIZONTAL);
    gauge->SetValue(40);
}

}  // namespace

bool ShootLiveView(const wxBitmap& main_window, const wxBitmap& kind_window, const wxString& output) {
    const wxSize size = main_window.GetSize();
    auto* frame = new wxFrame(nullptr, wxID_ANY, "theme live view", wxPoint(0, 0),
                              wxSize(size.x * 2 + 10, size.y), wxBORDER_NONE | wxFRAME_NO_TASKBAR);
    frame->SetBackgroundColour(wxColour(214, 220, 223));

    auto* list_frame = new PicturePanel(frame, main_window, wxPoint(0, 0));
    const wxRect list_rect = FaceRectOf(face_path::kListWindow);
    auto* list_page = new PicturePanel(
        list_frame, ImageUtil::CropBitmap(main_window, list_rect.x, list_rect.y, list_rect.width,
                                          list_rect.height),
        list_rect.GetPosition());
    AddGrid(list_page, FaceRectOf(face_path::kListGrid), face_path::kListGridLabel,
            {{"Device Name", 290}, {"Backup Date", 170}, {"Serial Number", 138}});

    auto* kind_frame = new PicturePanel(frame, kind_window, wxPoint(size.x + 10, 0));
    const wxRect kind_rect = FaceRectOf(face_path::kKindWindow);
    auto* kind_page = new PicturePanel(
        kind_frame, ImageUtil::CropBitmap(kind_window, kind_rect.x, kind_rect.y, kind_rect.width,
                                          kind_rect.height),
        kind_rect.GetPosition());
    AddKindControls(kind_page);

    frame->Show();
    frame->Raise();
    // Let the window reach the screen and paint before it is photographed.
    for (int i = 0; i < 50; ++i) {
        wxTheApp->Yield(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const wxSize frame_size = frame->GetSize();
    const wxString command = wxString::Format("import -window root -crop %dx%d+0+0 +repage %s",
                                              frame_size.x, frame_size.y, output);
    const long status = wxExecute(command, wxEXEC_SYNC);
    frame->Destroy();
    return status == 0;
}

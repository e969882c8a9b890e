// Paints the theme sheet: the main window, the kind page and the about dialog
// composed at 1:1 from the theme images and face.xml as the program places
// them, every theme image on a checkerboard, and every state of the skinned
// buttons.
#ifndef QUILLORY_TOOLS_THEME_SHEET_SHEET_PAINTER_H
#define QUILLORY_TOOLS_THEME_SHEET_SHEET_PAINTER_H

#include "window/base/button_state.h"
#include "window/base/theme_images.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>

#include <string>
#include <vector>

class VoWordButton;
class VoBottomWordButton;
class VoBitmapButton;

class SheetPainter {
public:
    SheetPainter();
    ~SheetPainter();

    // Paints the whole sheet; the list of problems found on the way (missing
    // images or face entries) is empty for a complete theme.
    wxBitmap Paint();
    const std::vector<std::string>& problems() const { return problems_; }

    // The main window with the backup list page, and with the kind page, at
    // 1:1 as bitmaps of the frame's size.
    wxBitmap MainWindow();
    wxBitmap KindWindow();

private:
    void PaintMainWindow(wxDC& dc, wxPoint origin);
    void PaintTitleBar(wxDC& dc, wxPoint origin, const wxBitmap& background);
    void PaintToolbar(wxDC& dc, wxPoint origin, const wxBitmap& background);
    void PaintListPage(wxDC& dc, wxPoint origin, const wxBitmap& background);
    void PaintKindPage(wxDC& dc, wxPoint origin);
    void PaintAboutDialog(wxDC& dc, wxPoint origin);
    void PaintConversation(wxDC& dc, wxPoint origin);
    void PaintCatalogue(wxDC& dc, wxPoint origin);
    void PaintButtonStates(wxDC& dc, wxPoint origin);

    wxBitmap Image(const char* name);
    wxRect Face(const wchar_t* path);
    // A panel of the hidden frame that stands for a window of the program, as
    // the parent of the buttons placed on it.
    wxWindow* NewParent(wxSize size);
    // A big button as the pages make it, on the given background.
    VoWordButton* NewBigButton(wxWindow* parent, wxPoint position, const wxBitmap& background,
                               const wxString& label);
    // The about dialog's OK button, the toolbar's Home and Help, a title bar
    // button with its three images: set up as their windows set them up.
    VoWordButton* NewOkButton(wxWindow* parent, wxPoint position, const wxBitmap& background);
    VoBottomWordButton* NewToolButton(wxWindow* parent, wxPoint position,
                                      const theme_image::ButtonImages& images, const wxBitmap& bar,
                                      const wxString& label);
    VoBitmapButton* NewTitleButton(wxWindow* parent, wxPoint position,
                                   const theme_image::ButtonImages& images, const wxBitmap& ground);
    // Right-aligns a button 10 pixels from its parent's right edge, as the
    // pages do when the label sets its size.
    static void AlignRight(VoWordButton* button, int parent_width);

    static wxBitmap RenderButton(VoWordButton& button);
    static wxBitmap RenderButton(VoBitmapButton& button);
    static void PutInState(wxWindow& button, ButtonState state);
    static void Checkerboard(wxDC& dc, wxRect rect);
    static void Caption(wxDC& dc, const wxString& text, wxPoint at);
    static void Heading(wxDC& dc, const wxString& text, wxPoint at);

    wxFrame* frame_ = nullptr;  // hidden; destroyed with the painter
    std::vector<std::string> problems_;
};

#endif

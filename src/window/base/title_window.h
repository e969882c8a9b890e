// The main frame's title strip: paints itself, drags the frame, and carries
// the close, minimize and setting buttons; the setting button opens the
// program's only menu (help, language, support, update check, about).
#ifndef QUILLORY_WINDOW_BASE_TITLE_WINDOW_H
#define QUILLORY_WINDOW_BASE_TITLE_WINDOW_H

#include <wx/bitmap.h>
#include <wx/control.h>

#include <memory>

class VoBitmapButton;

class TitleWindow : public wxControl {
public:
    // Window ids of the buttons and of the menu's fixed entries; the language
    // entries use the language codes as ids.
    enum {
        kCloseId = 1,
        kMinimizeId = 2,
        kSettingId = 5,
        kMenuHelpId = 235,
        kMenuSupportId = 238,
        kMenuUpdateId = 239,
        kMenuAboutId = 5014,
    };

    TitleWindow() = default;

    // `strip` is the title area cut out of the frame background; it is
    // repeated across the whole width of the display.
    bool Create(const wxBitmap& strip, wxWindow* parent, wxWindowID id, const wxPoint& position);

    // The language whose menu entry is ticked.
    void SetLanguage(int code) { language_ = code; }
    int GetLanguage() const { return language_; }

    // The setting menu as it is when opened; built anew each time.
    std::unique_ptr<wxMenu> BuildSettingMenu() const;

private:
    void OnPaint(wxPaintEvent& event);
    void OnClose(wxCommandEvent& event);
    void OnMinimize(wxCommandEvent& event);
    void OnSetting(wxCommandEvent& event);
    void OnHelp(wxCommandEvent& event);
    void OnSupport(wxCommandEvent& event);
    void OnCheckForUpdate(wxCommandEvent& event);
    void OnAbout(wxCommandEvent& event);
    void OnLanguage(wxCommandEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeftDoubleClick(wxMouseEvent& event);

    wxPoint drag_offset_;
    VoBitmapButton* setting_button_ = nullptr;
    VoBitmapButton* minimize_button_ = nullptr;
    VoBitmapButton* close_button_ = nullptr;
    wxBitmap background_;
    int language_ = 0;

    wxDECLARE_DYNAMIC_CLASS(TitleWindow);
    wxDECLARE_EVENT_TABLE();
};

#endif

// The band below the title bar: the application icon, the maker and product
// names, and the Home and Help buttons.
#ifndef QUILLORY_WINDOW_BASE_VO_TOOLBAR_H
#define QUILLORY_WINDOW_BASE_VO_TOOLBAR_H

#include <wx/bitmap.h>
#include <wx/control.h>

class VoBottomWordButton;

class VoToolbar : public wxControl {
public:
    enum { kHelpId = 2, kHomeId = 3 };

    VoToolbar() = default;

    // The toolbar takes the background's size.
    bool Create(const wxBitmap& background, wxWindow* parent, wxWindowID id,
                const wxPoint& position);

    // Sets the translated button labels again and repaints.
    void RefreshLabels();

    VoBottomWordButton* home_button() const { return home_button_; }
    VoBottomWordButton* help_button() const { return help_button_; }

private:
    void SetLabels();
    VoBottomWordButton* AddButton(wxWindowID id, const wxPoint& position, int gap,
                                  const char* normal, const char* current, const char* pressed);

    void OnPaint(wxPaintEvent& event);
    void OnHome(wxCommandEvent& event);
    void OnHelp(wxCommandEvent& event);
    void OnButtonSize(wxSizeEvent& event);
    // Puts the buttons side by side at the band's right end.
    void PlaceButtons();

    wxBitmap background_;
    int background_width_ = 0;
    int background_height_ = 0;
    wxBitmap icon_;
    VoBottomWordButton* home_button_ = nullptr;
    VoBottomWordButton* help_button_ = nullptr;

    wxDECLARE_DYNAMIC_CLASS(VoToolbar);
    wxDECLARE_EVENT_TABLE();
};

#endif

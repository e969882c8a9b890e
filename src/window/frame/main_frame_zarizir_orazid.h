// The program's main window: the title bar, the toolbar and the two pages of
// the recovery work on one skinned panel. It owns the interface language and
// the recovery service.
#ifndef QUILLORY_WINDOW_FRAME_MAIN_FRAME_ZARIZIR_ORAZID_H
#define QUILLORY_WINDOW_FRAME_MAIN_FRAME_ZARIZIR_ORAZID_H

#include "window/frame/main_frame.h"

#include <wx/intl.h>

#include <memory>

class TitleWindow;
class VoRecoveryKindWindow;
class VoRecoveryListWindow;
class VoToolbar;

class MainFrameZArizirOrazid : public MainFrame {
public:
    enum { kListPageId = 0, kKindPageId = 1, kTitleWindowId = 2001, kToolbarId = 2003 };
    // The identifier the program gives the frame, below those of its bars.
    static constexpr wxWindowID kFrameId = 2000;

    // Creates the recovery service; no window exists yet.
    MainFrameZArizirOrazid();
    // Destroys the pages, which wait for their tasks, then frees the
    // recovery service they used.
    ~MainFrameZArizirOrazid() override;

    bool Create(wxWindowID id, const wxString& title) override;

    // Switches the interface to a stored language code (0: the platform's).
    void SetupLocale(int code);

    TitleWindow* title_window() const { return title_window_; }
    VoToolbar* toolbar() const { return toolbar_; }
    VoRecoveryListWindow* list_page() const { return list_page_; }
    VoRecoveryKindWindow* kind_page() const { return kind_page_; }
    wxLocale* locale() const { return locale_.get(); }

protected:
    // Hides the window at once, stops the pages' tasks and waits for them,
    // delivers what they posted, then lets the frame go.
    void OnClose(wxCloseEvent& event) override;

private:
    void OnLanguageChanged(wxCommandEvent& event);

    VoToolbar* toolbar_ = nullptr;
    TitleWindow* title_window_ = nullptr;
    VoRecoveryListWindow* list_page_ = nullptr;
    VoRecoveryKindWindow* kind_page_ = nullptr;
    std::unique_ptr<wxLocale> locale_;

    wxDECLARE_DYNAMIC_CLASS(MainFrameZArizirOrazid);
    wxDECLARE_EVENT_TABLE();
};

#endif

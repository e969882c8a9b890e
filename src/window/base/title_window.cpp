#include "window/base/title_window.h"

#include "domain/domain_option.h"
#include "domain/language_code.h"
#include "domain/program_events.h"
#include "window/base/image_util.h"
#include "window/base/theme_images.h"
#include "window/base/vo_bitmap_button.h"
#include "window/base/vo_window_move.h"
#include "window/frame/about_dialog.h"
#include "window/frame/main_frame.h"

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/menu.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

wxIMPLEMENT_DYNAMIC_CLASS(TitleWindow, wxControl);

wxBEGIN_EVENT_TABLE(TitleWindow, wxControl)
    EVT_PAINT(TitleWindow::OnPaint)
    EVT_BUTTON(TitleWindow::kCloseId, TitleWindow::OnClose)
    EVT_BUTTON(TitleWindow::kMinimizeId, TitleWindow::OnMinimize)
    EVT_BUTTON(TitleWindow::kSettingId, TitleWindow::OnSetting)
    EVT_MENU(TitleWindow::kMenuHelpId, TitleWindow::OnHelp)
    EVT_MENU(TitleWindow::kMenuSupportId, TitleWindow::OnSupport)
    EVT_MENU(TitleWindow::kMenuUpdateId, TitleWindow::OnCheckForUpdate)
    EVT_MENU(TitleWindow::kMenuAboutId, TitleWindow::OnAbout)
    EVT_MENU(kLanguageChineseSimplified, TitleWindow::OnLanguage)
    EVT_MENU(kLanguageChineseTraditional, TitleWindow::OnLanguage)
    EVT_MENU(kLanguageGerman, TitleWindow::OnLanguage)
    EVT_MENU(kLanguageEnglish, TitleWindow::OnLanguage)
    EVT_MENU(kLanguageFrench, TitleWindow::OnLanguage)
    EVT_MENU(kLanguageItalian, TitleWindow::OnLanguage)
    EVT_MENU(kLanguageJapanese, TitleWindow::OnLanguage)
    EVT_LEFT_DOWN(TitleWindow::OnLeftDown)
    EVT_LEFT_UP(TitleWindow::OnLeftUp)
    EVT_MOTION(TitleWindow::OnMotion)
    EVT_LEFT_DCLICK(TitleWindow::OnLeftDoubleClick)
wxEND_EVENT_TABLE()

namespace {
wxTopLevelWindow* TopWindow() {
    return wxDynamicCast(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, wxTopLevelWindow);
}
}  // namespace

bool TitleWindow::Create(const wxBitmap& strip, wxWindow* parent, wxWindowID id,
                         const wxPoint& position) {
    if (!wxControl::Create(parent, id, position, wxDefaultSize, wxBORDER_NONE)) return false;
    // As wide as the display, so that the strip never ends while the frame
    // is dragged or resized.
    const int width = wxGetDisplaySize().x;
    const int height = strip.IsOk() ? strip.GetHeight() : 0;
    SetSize(width, height);
    if (height > 0) {
        background_ = wxBitmap(width, height);
        ImageUtil::TileBitmap(background_, strip);
    }

    // Right to left from the right edge of the window the bar lies in.
    const int right = parent->GetClientSize().x;
    close_button_ = VoBitmapButton::CreateFromTheme(this, kCloseId, right, 0,
                                                    theme_image::kCloseButton, background_);
    minimize_button_ = VoBitmapButton::CreateFromTheme(this, kMinimizeId,
                                                       close_button_->GetPosition().x - 1, 0,
                                                       theme_image::kMinimizeButton, background_);
    setting_button_ = VoBitmapButton::CreateFromTheme(this, kSettingId,
                                                      minimize_button_->GetPosition().x - 1, 0,
                                                      theme_image::kSettingButton, background_);
    return true;
}

std::unique_ptr<wxMenu> TitleWindow::BuildSettingMenu() const {
    auto menu = std::make_unique<wxMenu>();
    menu->Append(kMenuHelpId, _("Help"));
    auto* languages = new wxMenu;
    for (const LanguageChoice& choice : kLanguageChoices) {
        // Each language is named in itself, whatever language is shown.
        languages->AppendCheckItem(choice.code, wxString::FromUTF8(choice.menu_label));
        languages->Check(choice.code, choice.code == language_);
    }
    menu->AppendSubMenu(languages, _("Language"));
    menu->AppendSeparator();
    menu->Append(kMenuSupportId, _("Support"));
    menu->AppendSeparator();
    menu->Append(kMenuUpdateId, _("Check for Update"));
    menu->AppendSeparator();
    menu->Append(kMenuAboutId, _("About"));
    return menu;
}

void TitleWindow::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    if (background_.IsOk()) dc.DrawBitmap(background_, 0, 0, false);
}

void TitleWindow::OnClose(wxCommandEvent&) {
    // Queued, so the frame closes after this handler has returned.
    if (wxTopLevelWindow* top = TopWindow())
        top->GetEventHandler()->QueueEvent(new wxCloseEvent(wxEVT_CLOSE_WINDOW, 0));
}

void TitleWindow::OnMinimize(wxCommandEvent&) {
    if (wxTopLevelWindow* top = TopWindow()) top->Iconize(true);
}

void TitleWindow::OnSetting(wxCommandEvent&) {
    std::unique_ptr<wxMenu> menu = BuildSettingMenu();
    PopupMenu(menu.get());
}

void TitleWindow::OnHelp(wxCommandEvent&) {
    if (g_options) wxLaunchDefaultBrowser(g_options->GetHelpUrl());
}

void TitleWindow::OnSupport(wxCommandEvent&) {
    if (g_options) wxLaunchDefaultBrowser(g_options->GetSupportUrl());
}

void TitleWindow::OnCheckForUpdate(wxCommandEvent&) {
    if (auto* frame = wxDynamicCast(TopWindow(), MainFrame)) frame->StartUpdateCheck();
}

void TitleWindow::OnAbout(wxCommandEvent&) { AboutDialog::ShowFor(TopWindow()); }

void TitleWindow::OnLanguage(wxCommandEvent& event) {
    language_ = event.GetId();
    wxTopLevelWindow* top = TopWindow();
    if (!top) return;
    auto* changed = new wxCommandEvent(EVT_LANGUAGE_CHANGED, top->GetId());
    changed->SetInt(language_);
    top->GetEventHandler()->QueueEvent(changed);
}

void TitleWindow::OnLeftDown(wxMouseEvent& event) {
    if (wxTopLevelWindow* top = TopWindow()) VoWindowMove::BeginDrag(top, this, event, &drag_offset_);
}

void TitleWindow::OnLeftUp(wxMouseEvent&) {
    if (wxTopLevelWindow* top = TopWindow()) VoWindowMove::EndDrag(top, this);
}

void TitleWindow::OnMotion(wxMouseEvent& event) {
    if (wxTopLevelWindow* top = TopWindow()) VoWindowMove::DragTo(top, this, event, drag_offset_);
}

void TitleWindow::OnLeftDoubleClick(wxMouseEvent&) {
    // Nothing: the frame has one size and is never maximized.
}

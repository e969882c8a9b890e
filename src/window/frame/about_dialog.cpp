#include "window/frame/about_dialog.h"

#include "app/product_info.h"
#include "app/string_util.h"
#include "domain/domain_option.h"
#include "window/base/dialog_look.h"
#include "window/base/image_util.h"
#include "window/base/ka_hyperlink_ctrl.h"
#include "window/base/theme_images.h"
#include "window/base/vo_bitmap_button.h"
#include "window/base/vo_window_move.h"
#include "window/base/vo_word_button.h"
#include "window/frame/main_frame.h"

#include <wx/app.h>
#include <wx/dcbuffer.h>
#include <wx/settings.h>
#include <wx/toplevel.h>

wxIMPLEMENT_DYNAMIC_CLASS(AboutDialog, wxDialog);

wxBEGIN_EVENT_TABLE(AboutDialog, wxDialog)
    EVT_PAINT(AboutDialog::OnPaint)
    EVT_BUTTON(AboutDialog::kCloseId, AboutDialog::OnCloseButton)
    EVT_BUTTON(wxID_OK, AboutDialog::OnCloseButton)
    EVT_BUTTON(AboutDialog::kMinimizeId, AboutDialog::OnMinimize)
    EVT_LEFT_DOWN(AboutDialog::OnLeftDown)
    EVT_MOTION(AboutDialog::OnMouseMove)
    EVT_LEFT_UP(AboutDialog::OnLeftUp)
wxEND_EVENT_TABLE()

namespace {
constexpr int kIconSize = 80;
constexpr int kIconTop = 36;
constexpr int kProductTop = 120;
constexpr int kRightsTop = 150;
constexpr int kLinkTop = 190;
constexpr int kOkLeft = 380;
constexpr double kCornerRadius = 8.0;
}  // namespace

void AboutDialog::ShowFor(wxWindow* parent) {
    AboutDialog dialog;
    dialog.Create(ImageUtil::GetThemeBitmap(theme_image::kDialogBackground), parent, wxID_ANY,
                  _("About"));
    dialog.Centre(wxBOTH);
    dialog.ShowModal();
}

bool AboutDialog::Create(const wxBitmap& background, wxWindow* parent, wxWindowID id,
                         const wxString& title, const wxPoint& position) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (!wxDialog::Create(parent, id, title, position, wxDefaultSize,
                          wxBORDER_NONE | wxFRAME_SHAPED))
        return false;
    background_ = background;
    const wxSize size = background_.IsOk() ? background_.GetSize() : wxSize(480, 300);
    SetClientSize(size);

    const wxBitmap icon = ImageUtil::GetThemeBitmap(theme_image::kApplicationIcon);
    if (icon.IsOk())
        icon_ = wxBitmap(icon.ConvertToImage().Scale(kIconSize, kIconSize, wxIMAGE_QUALITY_HIGH));

    VoBitmapButton* close = VoBitmapButton::CreateFromTheme(this, kCloseId, size.x, 2,
                                                            theme_image::kCloseButton, background_);
    VoBitmapButton::CreateFromTheme(this, kMinimizeId, close->GetPosition().x - 1, 2,
                                    theme_image::kMinimizeButton, background_);
    CreateControls();
    MainFrame::SetWindowShape(this, size.x, size.y, kCornerRadius);
    return true;
}

void AboutDialog::CreateControls() {
    const wxSize size = GetClientSize();
    const wxString home = g_options ? g_options->GetHomeUrl() : wxString();
    auto* link = new KaHyperlinkCtrl;
    link->Create(this, wxID_ANY, home, home);
    wxFont link_font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    link_font.SetUnderlined(true);
    link->SetFont(link_font);
    const wxSize link_size = link->GetSize() + wxSize(8, 0);
    const wxPoint link_at((size.x - link_size.x) / 2, kLinkTop);
    link->SetSize(wxRect(link_at, link_size));
    if (background_.IsOk()) {
        link->SetBackgroundBitmap(
            ImageUtil::CropBitmap(background_, link_at.x, link_at.y, link_size.x, link_size.y));
    }

    const wxBitmap normal = ImageUtil::GetThemeBitmap(theme_image::kSmallNormal);
    const int button_height = normal.IsOk() ? normal.GetHeight() : 0;
    ok_button_ = CreateDialogButton(this, wxID_OK, wxPoint(kOkLeft, size.y - button_height - 30));
    ok_button_->Bind(wxEVT_SIZE, &AboutDialog::KeepButtonInside, this);
    ok_button_->SetBackground(background_, kButtonBackgroundCut);
    ok_button_->SetLabelAndFont(_("  Ok  "), DialogFont(wxFONTWEIGHT_BOLD));
}

void AboutDialog::KeepButtonInside(wxSizeEvent& event) {
    // A long translation must not push the button out of the box.
    const int width = GetClientSize().x;
    const wxRect button = ok_button_->GetRect();
    if (width < button.x + button.width + 10) ok_button_->Move(width - button.width - 20, button.y);
    event.Skip();
}

void AboutDialog::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    if (background_.IsOk()) dc.DrawBitmap(background_, 0, 0, false);
    if (icon_.IsOk()) dc.DrawBitmap(icon_, (GetClientSize().x - icon_.GetWidth()) / 2, kIconTop, true);
    DrawTitle(dc);
    DrawProductText(dc);
}

void AboutDialog::DrawTitle(wxDC& dc) {
    dc.SetFont(DialogFont(wxFONTWEIGHT_BOLD));
    dc.SetTextForeground(*wxWHITE);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.DrawText(GetTitle(), 20, 6);
}

void AboutDialog::DrawProductText(wxDC& dc) {
    const int width = GetClientSize().x;
    dc.SetFont(DialogFont(wxFONTWEIGHT_NORMAL));
    dc.SetTextForeground(*wxBLACK);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const wxString product = ProductInfo::GetProductTitle() + " " + ProductInfo::GetVersion();
    dc.DrawText(product, (width - dc.GetTextExtent(product).x) / 2, kProductTop);
    const wxString rights = wxString::Format(_(L"Copyright © %s %s. All rights reserved."),
                                             StringUtil::GetBuildYear(),
                                             ProductInfo::GetCompanyName());
    dc.DrawText(rights, (width - dc.GetTextExtent(rights).x) / 2, kRightsTop);
}

void AboutDialog::OnCloseButton(wxCommandEvent&) { EndModal(0); }

void AboutDialog::OnMinimize(wxCommandEvent&) {
    if (auto* top = wxDynamicCast(wxTheApp->GetTopWindow(), wxTopLevelWindow)) top->Iconize(true);
}

void AboutDialog::OnLeftDown(wxMouseEvent& event) {
    VoWindowMove::BeginDrag(this, this, event, &drag_offset_);
}

void AboutDialog::OnMouseMove(wxMouseEvent& event) {
    VoWindowMove::DragTo(this, this, event, drag_offset_);
}

void AboutDialog::OnLeftUp(wxMouseEvent&) { VoWindowMove::EndDrag(this, this); }

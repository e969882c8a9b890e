#include "window/base/vo_toolbar.h"

#include "app/product_info.h"
#include "domain/domain_option.h"
#include "window/base/face_file.h"
#include "window/base/face_paths.h"
#include "window/base/image_util.h"
#include "window/base/theme_images.h"
#include "window/base/vo_bottom_word_button.h"

#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/utils.h>

wxIMPLEMENT_DYNAMIC_CLASS(VoToolbar, wxControl);

wxBEGIN_EVENT_TABLE(VoToolbar, wxControl)
    EVT_PAINT(VoToolbar::OnPaint)
    EVT_BUTTON(VoToolbar::kHomeId, VoToolbar::OnHome)
    EVT_BUTTON(VoToolbar::kHelpId, VoToolbar::OnHelp)
wxEND_EVENT_TABLE()

namespace {
constexpr int kIconSize = 48;
constexpr int kTextLeft = 100;
// The pages below keep this far from the window's right edge; the labels
// end where they end.
constexpr int kRightMargin = 10;
// Between two labels wider than their icons ("Startseite", "Hilfe").
constexpr int kButtonGap = 6;
}  // namespace

bool VoToolbar::Create(const wxBitmap& background, wxWindow* parent, wxWindowID id,
                       const wxPoint& position) {
    if (!wxControl::Create(parent, id, position, background.GetSize(), wxBORDER_NONE))
        return false;
    background_ = background;
    background_width_ = background.GetWidth();
    background_height_ = background.GetHeight();

    const wxBitmap icon = ImageUtil::GetThemeBitmap(theme_image::kApplicationIcon);
    if (icon.IsOk()) {
        icon_ = wxBitmap(icon.ConvertToImage().Scale(kIconSize, kIconSize, wxIMAGE_QUALITY_HIGH));
    }

    const FaceRect* place = GetFaceRect(face_path::kHomeButton);
    const wxPoint first = place ? wxPoint(place->x, place->y) : wxPoint();
    const int gap = place ? place->height : 0;
    home_button_ = AddButton(kHomeId, first, gap, theme_image::kHomeNormal,
                             theme_image::kHomeCurrent, theme_image::kHomePressed);
    help_button_ = AddButton(kHelpId, first + wxPoint(home_button_->GetSize().x, 0), gap,
                             theme_image::kHelpNormal, theme_image::kHelpCurrent,
                             theme_image::kHelpPressed);
    home_button_->Bind(wxEVT_SIZE, &VoToolbar::OnButtonSize, this);
    help_button_->Bind(wxEVT_SIZE, &VoToolbar::OnButtonSize, this);
    SetLabels();
    return true;
}

VoBottomWordButton* VoToolbar::AddButton(wxWindowID id, const wxPoint& position, int gap,
                                         const char* normal, const char* current,
                                         const char* pressed) {
    auto* button = new VoBottomWordButton;
    button->Create(this, id, position);
    button->SetBitmaps(ImageUtil::GetThemeBitmap(normal), 0, 0, ImageUtil::GetThemeBitmap(current),
                       ImageUtil::GetThemeBitmap(pressed));
    button->SetBackground(background_, 0);
    button->SetForegroundColour(*wxWHITE);
    button->SetIconTextGap(gap);
    return button;
}

void VoToolbar::SetLabels() {
    wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    font.SetPointSize(10);
    home_button_->SetLabelAndFont(_("Home"), font);
    help_button_->SetLabelAndFont(_("Help"), font);
}

void VoToolbar::RefreshLabels() {
    SetLabels();
    Refresh(true);
    Update();
}

void VoToolbar::OnButtonSize(wxSizeEvent& event) {
    PlaceButtons();
    event.Skip();
}

void VoToolbar::PlaceButtons() {
    // From the right end, as the labels' widths change with the language: a
    // long label neither runs off the band nor meets its neighbour.
    const wxRect home = home_button_->GetRect();
    const wxRect help = help_button_->GetRect();
    const int help_x = GetClientSize().x - kRightMargin - help.width;
    help_button_->Move(help_x, help.y);
    home_button_->Move(help_x - kButtonGap - home.width, home.y);
}

void VoToolbar::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    if (background_.IsOk()) dc.DrawBitmap(background_, 0, 0, false);
    if (icon_.IsOk()) dc.DrawBitmap(icon_, 20, (background_height_ - icon_.GetHeight()) / 2, false);

    const FaceRect* colour = GetFaceRect(face_path::kToolTextColour);
    dc.SetTextForeground(colour ? wxColour(colour->x, colour->y, colour->width) : *wxBLACK);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);

    // The product line leaves out the maker's name, which has a line of its own.
    const wxString maker = ProductInfo::GetCompanyName();
    wxString product = ProductInfo::GetProductTitle();
    if (product.Contains(maker)) product = product.Mid(maker.length() + 1);
    dc.SetFont(wxFont(20, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD, false, "Arial",
                      wxFONTENCODING_ISO8859_1));
    const wxSize product_size = dc.GetTextExtent(product);
    dc.DrawText(product, kTextLeft, background_height_ - product_size.y - 8);

    wxFont maker_font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    const FaceRect* title_font = GetFaceRect(face_path::kToolTitleFont);
    if (title_font && title_font->height > 0) maker_font.SetPointSize(title_font->height);
    maker_font.SetWeight(wxFONTWEIGHT_NORMAL);
    dc.SetFont(maker_font);
    dc.DrawText(maker, kTextLeft, 8);
}

void VoToolbar::OnHome(wxCommandEvent&) {
    if (g_options) wxLaunchDefaultBrowser(g_options->GetHomeUrl());
}

void VoToolbar::OnHelp(wxCommandEvent&) {
    if (g_options) wxLaunchDefaultBrowser(g_options->GetHelpUrl());
}

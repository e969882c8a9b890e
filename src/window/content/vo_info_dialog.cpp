#include "window/content/vo_info_dialog.h"

#include "window/base/dialog_look.h"
#include "window/base/theme_colours.h"
#include "window/base/vo_word_button.h"

#include <wx/dcclient.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace {
constexpr int kMargin = 16;
constexpr int kTextWidth = 440;   // a long text wraps at this width
constexpr int kLabelWidth = 160;  // a longer label wraps
constexpr int kRowGap = 6;
// Wrapping a text as a label costs time by its length: a long one (a note of
// a hundred kilobytes) goes into a box of its own that scrolls.
constexpr size_t kLongestLabel = 2000;
constexpr int kLongTextHeight = 260;

// A text shown whole: wrapped, never ellipsized.
wxStaticText* WrappedText(wxWindow* parent, const wxString& text, int width, wxFontWeight weight) {
    auto* shown = new wxStaticText(parent, wxID_ANY, wxString());
    shown->SetFont(DialogFont(weight));
    // Static texts read "&" as a mnemonic.
    wxString escaped = text;
    escaped.Replace("&", "&&");
    shown->SetLabel(escaped);
    shown->Wrap(width);
    return shown;
}
}  // namespace

bool VoInfoDialog::Create(wxWindow* parent, const wxString& title, const wxString& heading) {
    if (!wxDialog::Create(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
                          wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER))
        return false;
    SetBackgroundColour(*wxWHITE);
    heading_text_ = heading;
    // A frame of the theme's colour: without a window manager's border the
    // white dialog would melt into the white grid under it.
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        wxPaintDC dc(this);
        dc.SetPen(wxPen(theme_colour::kButtonText));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(wxPoint(0, 0), GetClientSize());
    });

    auto* column = new wxBoxSizer(wxVERTICAL);
    heading_ = WrappedText(this, heading, kLabelWidth + kTextWidth, wxFONTWEIGHT_BOLD);
    heading_->SetForegroundColour(theme_colour::kButtonText);
    column->Add(heading_, 0, wxALL, kMargin);

    list_ = new wxScrolledWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                 wxVSCROLL | wxBORDER_THEME);
    list_->SetBackgroundColour(*wxWHITE);
    list_->SetScrollRate(0, 12);
    list_sizer_ = new wxFlexGridSizer(2, kRowGap, kMargin);
    list_sizer_->AddGrowableCol(1);
    auto* padding = new wxBoxSizer(wxVERTICAL);
    padding->Add(list_sizer_, 1, wxEXPAND | wxALL, 8);
    list_->SetSizer(padding);
    column->Add(list_, 1, wxEXPAND | wxLEFT | wxRIGHT, kMargin);

    buttons_ = new wxBoxSizer(wxHORIZONTAL);
    buttons_->AddStretchSpacer();
    column->Add(buttons_, 0, wxEXPAND | wxALL, kMargin);
    SetSizer(column);
    return true;
}

void VoInfoDialog::AddLine(const wxString& label, const wxString& text) {
    lines_.push_back({label, text});
    wxStaticText* shown_label = WrappedText(list_, label, kLabelWidth, wxFONTWEIGHT_BOLD);
    shown_label->SetForegroundColour(theme_colour::kButtonText);
    list_sizer_->Add(shown_label, 0, wxALIGN_TOP);
    if (text.length() <= kLongestLabel) {
        list_sizer_->Add(WrappedText(list_, text, kTextWidth, wxFONTWEIGHT_NORMAL), 0, wxALIGN_TOP);
        return;
    }
    auto* box = new wxTextCtrl(list_, wxID_ANY, text, wxDefaultPosition,
                               wxSize(kTextWidth, kLongTextHeight),
                               wxTE_MULTILINE | wxTE_READONLY | wxTE_WORDWRAP | wxBORDER_THEME);
    box->SetFont(DialogFont(wxFONTWEIGHT_NORMAL));
    list_sizer_->Add(box, 0, wxALIGN_TOP);
}

VoWordButton* VoInfoDialog::AddButton(wxWindowID id, const wxString& label) {
    VoWordButton* button = CreateDialogButton(this, id, wxDefaultPosition);
    button->SetBackgroundColour(*wxWHITE);
    button->SetLabelAndFont("  " + label + "  ", DialogFont(wxFONTWEIGHT_BOLD));
    buttons_->Add(button, 0, wxLEFT, 8);
    button_list_.push_back(button);
    return button;
}

void VoInfoDialog::Finish(int max_list_height) {
    list_->Show(!lines_.empty());
    list_->FitInside();
    const wxSize wanted = list_->GetSizer()->GetMinSize();
    list_->SetMinSize(wxSize(wanted.x + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, list_),
                             std::min(wanted.y, max_list_height)));
    GetSizer()->SetSizeHints(this);
    Layout();
    CentreOnParent();
}

wxString VoInfoDialog::AsText() const {
    wxString text = heading_text_ + "\n";
    for (const Line& line : lines_) text += "\n" + line.label + ": " + line.text;
    return text + "\n";
}

VoWordButton* VoInfoDialog::button(wxWindowID id) const {
    for (VoWordButton* button : button_list_)
        if (button->GetId() == id) return button;
    return nullptr;
}

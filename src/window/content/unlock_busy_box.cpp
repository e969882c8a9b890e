#include "window/content/unlock_busy_box.h"

#include "app/product_info.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {
constexpr int kRepeatMilliseconds = 50;
}  // namespace

UnlockBusyBox::UnlockBusyBox(wxWindow* parent, std::function<void()> on_cancel)
    : wxDialog(parent, wxID_ANY, ProductInfo::GetProductTitle(), wxDefaultPosition, wxDefaultSize, wxCAPTION),
      on_cancel_(std::move(on_cancel)) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, _("Unlocking the backup...")), 0, wxALL, 20);
    cancel_button_ = new wxButton(this, wxID_CANCEL);
    sizer->Add(cancel_button_, 0, wxALIGN_CENTRE | wxLEFT | wxRIGHT | wxBOTTOM, 20);
    SetSizerAndFit(sizer);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RequestCancel(); }, wxID_CANCEL);
    // Escape and the window manager's close ask the same; the box itself
    // goes only when the page that made it is told the unlock has ended.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
        if (event.CanVeto()) event.Veto();
        RequestCancel();
    });
    repeat_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { on_cancel_(); });
    CentreOnParent();
    Show();
}

bool UnlockBusyBox::Destroy() {
    repeat_.Stop();
    return wxDialog::Destroy();
}

void UnlockBusyBox::RequestCancel() {
    if (!cancel_button_->IsEnabled()) return;
    cancel_button_->Disable();  // asked once; the unlock ends within a moment
    if (!on_cancel_) return;
    on_cancel_();
    repeat_.Start(kRepeatMilliseconds);
}

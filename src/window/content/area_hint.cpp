#include "window/content/area_hint.h"

#include <wx/stattext.h>

void AreaHint::Show(wxWindow* area, const wxString& text) {
    if (text.empty() || !area) {
        Hide();
        return;
    }
    if (!label_) {
        label_ = new wxStaticText(area, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                                  wxALIGN_CENTRE_HORIZONTAL);
        label_->SetForegroundColour(wxColour(80, 96, 104));
    } else if (label_->GetParent() != area) {
        // One hint for every area: it moves to the one on screen.
        label_->Reparent(area);
    }
    const wxSize size = area->GetClientSize();
    text_ = text;
    label_->SetLabel(text);
    label_->Wrap(size.x * 9 / 10);
    const wxSize best = label_->GetBestSize();
    label_->SetSize((size.x - best.x) / 2, size.y / 3, best.x, best.y);
    label_->Show();
    label_->Raise();
}

void AreaHint::Hide() {
    if (label_) label_->Hide();
}

bool AreaHint::IsShown() const { return label_ && label_->IsShown(); }

wxString AreaHint::text() const { return IsShown() ? text_ : wxString(); }

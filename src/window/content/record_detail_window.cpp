#include "window/content/record_detail_window.h"

#include "window/content/kind_columns.h"
#include "window/content/record_details.h"

#include <wx/clipbrd.h>
#include <wx/intl.h>

namespace {
// Taller than the page's grid: a long note is read here.
constexpr int kListHeight = 420;

// The record as the user names it: its first field, else the kind's name.
wxString HeadingOf(int code, const std::vector<RecordDetail>& details) {
    for (const RecordDetail& detail : details)
        if (!detail.text.empty()) return detail.text.BeforeFirst('\n');
    return wxGetTranslation(KindViewOf(code).tree_label);
}
}  // namespace

RecordDetailWindow* RecordDetailWindow::Open(wxWindow* parent, int code, const NkBase& record) {
    auto* window = new RecordDetailWindow(parent, code, record);
    window->Show();
    return window;
}

RecordDetailWindow::RecordDetailWindow(wxWindow* parent, int code, const NkBase& record) {
    const std::vector<RecordDetail> details = RecordDetails(code, record);
    Create(parent, wxGetTranslation(KindViewOf(code).tree_label), HeadingOf(code, details));
    for (const RecordDetail& detail : details) AddLine(detail.label, detail.text);
    AddButton(kCopyId, _("Copy"));
    AddButton(wxID_CLOSE, _("Close"));
    SetEscapeId(wxID_CLOSE);
    Bind(wxEVT_BUTTON, &RecordDetailWindow::OnCopy, this, kCopyId);
    // Not a modal dialog: closing it is the end of it.
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { Destroy(); }, wxID_CLOSE);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Destroy(); });
    Finish(kListHeight);
}

void RecordDetailWindow::OnCopy(wxCommandEvent&) {
    wxClipboardLocker clipboard;
    if (!clipboard) return;
    wxTheClipboard->SetData(new wxTextDataObject(AsText()));
    // The text stays for other programs after this one ends.
    wxTheClipboard->Flush();
}

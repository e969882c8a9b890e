// A dialog in the look of the pages, for what the user reads rather than
// answers: a heading, a scrolled list of labelled texts shown in full, and a
// row of small skinned buttons. The Recover report and the record details
// are made of it.
#ifndef QUILLORY_WINDOW_CONTENT_VO_INFO_DIALOG_H
#define QUILLORY_WINDOW_CONTENT_VO_INFO_DIALOG_H

#include <wx/dialog.h>

#include <utility>
#include <vector>

class VoWordButton;
class wxBoxSizer;
class wxFlexGridSizer;
class wxScrolledWindow;
class wxStaticText;

class VoInfoDialog : public wxDialog {
public:
    struct Line {
        wxString label;
        wxString text;
    };

    VoInfoDialog() = default;

    bool Create(wxWindow* parent, const wxString& title, const wxString& heading);

    // A line of the list: the label in bold, the text beside it, wrapped and
    // never cut.
    void AddLine(const wxString& label, const wxString& text);
    // A button at the bottom right, after those added before.
    VoWordButton* AddButton(wxWindowID id, const wxString& label);
    // Sizes the dialog to what it holds, the list scrolling beyond
    // `max_list_height`; call once the lines and buttons are in.
    void Finish(int max_list_height);

    const wxString& heading() const { return heading_text_; }
    const std::vector<Line>& lines() const { return lines_; }
    // The heading and every line as "label: text", for the clipboard.
    wxString AsText() const;
    wxScrolledWindow* list() const { return list_; }
    VoWordButton* button(wxWindowID id) const;

private:
    wxString heading_text_;
    wxStaticText* heading_ = nullptr;
    wxScrolledWindow* list_ = nullptr;
    wxFlexGridSizer* list_sizer_ = nullptr;
    wxBoxSizer* buttons_ = nullptr;
    std::vector<Line> lines_;
    std::vector<VoWordButton*> button_list_;
};

#endif

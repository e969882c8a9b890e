// A sentence inside the area where a kind's items would be, in its upper
// third: what an empty grid or conversation view cannot say by itself (a
// kind whose database could not be read).
#ifndef QUILLORY_WINDOW_CONTENT_AREA_HINT_H
#define QUILLORY_WINDOW_CONTENT_AREA_HINT_H

#include <wx/string.h>

class wxStaticText;
class wxWindow;

class AreaHint {
public:
    // Shows the text inside `area` (a grid's cell window, the conversation
    // view), wrapped to its width; an empty text hides the hint.
    void Show(wxWindow* area, const wxString& text);
    void Hide();

    bool IsShown() const;
    // The sentence on screen; empty while hidden.
    wxString text() const;

private:
    wxStaticText* label_ = nullptr;  // a child of the area it is in: wx deletes it
    wxString text_;                  // as given, before wrapping
};

#endif

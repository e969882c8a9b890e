// The password question for an encrypted backup. Its answer is taken out
// once: the text control and the dialog's own copy are overwritten, so the
// password stays only in the unlock's context, which wipes it in turn.
#ifndef QUILLORY_WINDOW_CONTENT_PASSWORD_ENTRY_BOX_H
#define QUILLORY_WINDOW_CONTENT_PASSWORD_ENTRY_BOX_H

#include <wx/textdlg.h>

#include <string>

class PasswordEntryBox : public wxPasswordEntryDialog {
public:
    PasswordEntryBox(wxWindow* parent, const wxString& question);

    // Puts the entered password, as UTF-8, into `out` (no copy of it made
    // on the way); afterwards the box holds none.
    void TakePassword(std::string* out);
};

#endif

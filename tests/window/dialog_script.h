// Answers the message boxes a test drives the program into, instead of a
// person: each is recorded and answered.
#ifndef QUILLORY_TESTS_WINDOW_DIALOG_SCRIPT_H
#define QUILLORY_TESTS_WINDOW_DIALOG_SCRIPT_H

#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>

#include <string>
#include <vector>

class DialogScript : public wxModalDialogHook {
public:
    DialogScript() { Register(); }
    ~DialogScript() override { Unregister(); }

    struct Shown {
        wxString message;
        wxString caption;
        long style;
    };
    std::vector<Shown> messages;  // every message box, in order

    // What the next message boxes answer.
    int message_answer = wxID_OK;

protected:
    int Enter(wxDialog* dialog) override {
        if (auto* message = dynamic_cast<wxMessageDialog*>(dialog)) {
            messages.push_back({message->GetMessage(), message->GetTitle(),
                                message->GetMessageDialogStyle()});
            return message_answer;
        }
        return wxID_NONE;  // anything else shows as usual
    }
    void Exit(wxDialog*) override {}
};

#endif

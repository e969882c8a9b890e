// Answers the message boxes and Recover reports a test drives the program
// into, instead of a person: each is recorded and answered.
#ifndef QUILLORY_TESTS_WINDOW_DIALOG_SCRIPT_H
#define QUILLORY_TESTS_WINDOW_DIALOG_SCRIPT_H

#include "window/content/recover_report_dialog.h"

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
    struct Report {
        wxString summary;
        std::vector<VoInfoDialog::Line> failures;
    };
    std::vector<Report> reports;  // every Recover report, in order

    // What the next message boxes answer.
    int message_answer = wxID_OK;

protected:
    int Enter(wxDialog* dialog) override {
        if (auto* message = dynamic_cast<wxMessageDialog*>(dialog)) {
            messages.push_back({message->GetMessage(), message->GetTitle(),
                                message->GetMessageDialogStyle()});
            return message_answer;
        }
        if (auto* report = dynamic_cast<RecoverReportDialog*>(dialog)) {
            reports.push_back({report->heading(), report->lines()});
            return wxID_OK;
        }
        return wxID_NONE;  // anything else shows as usual
    }
    void Exit(wxDialog*) override {}
};

#endif

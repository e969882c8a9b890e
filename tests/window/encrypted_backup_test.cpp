// Scanning an encrypted backup from the window: the password is asked for,
// a wrong one asked again, the right one unlocks and the scan reads calls;
// the unlock's busy box can cancel it.
#include "domain/domain_ib.h"
#include "domain/domain_option.h"
#include "domain/language_code.h"
#include "window/base/ri_grid.h"
#include "window/base/vo_word_button.h"
#include "window/content/vo_recovery_kind_window.h"
#include "window/content/password_entry_box.h"
#include "window/content/unlock_busy_box.h"
#include "window/content/vo_recovery_list_window.h"
#include "window/frame/main_frame_zarizir_orazid.h"

#include "gui_test_helpers.h"
#include "../support/temp_dir.h"
#include "sample_backup.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/textdlg.h>

#include <chrono>
#include <cstdlib>
#include <deque>

namespace {

// The static texts of a dialog, one after the other.
wxString TextsOf(wxWindow* window) {
    wxString texts;
    for (wxWindow* child : window->GetChildren()) {
        if (auto* text = dynamic_cast<wxStaticText*>(child)) texts += text->GetLabel();
        texts += TextsOf(child);
    }
    return texts;
}

// Types the next answer into each password dialog; records every question.
class PasswordScript : public wxModalDialogHook {
public:
    PasswordScript() { Register(); }
    ~PasswordScript() override { Unregister(); }
    std::deque<wxString> answers;  // empty: cancel
    std::vector<wxString> questions;
    std::vector<wxString> captions;
    std::vector<wxString> messages;

protected:
    int Enter(wxDialog* dialog) override {
        if (auto* password = dynamic_cast<wxPasswordEntryDialog*>(dialog)) {
            questions.push_back(TextsOf(password));
            captions.push_back(password->GetTitle());
            if (answers.empty()) return wxID_CANCEL;
            password->SetValue(answers.front());
            answers.pop_front();
            return wxID_OK;
        }
        if (auto* message = dynamic_cast<wxMessageDialog*>(dialog)) {
            messages.push_back(message->GetMessage());
            return wxID_OK;
        }
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}
};

}  // namespace

TEST(PasswordDialogTest, WrongPasswordThenRightOneThenTheScan) {
    TempDir backups;
    sample::SampleOptions options;
    options.ios = 17;
    options.password = "correct horse";
    options.fast_kdf = true;
    sample::SampleSummary summary;
    std::string error;
    ASSERT_TRUE(sample::WriteSampleBackup(backups / "00008030-00000000000E0C0D", options, &summary,
                                          &error))
        << error;
    setenv("QUILLORY_BACKUP_PATH", backups.path().c_str(), 1);
    DomainOption::WriteLanguage(kLanguageEnglish);

    auto* frame = new MainFrameZArizirOrazid;
    ASSERT_TRUE(frame->Create(2000, "ignored"));
    wxTheApp->SetTopWindow(frame);
    ShowAndWait(frame);
    VoRecoveryListWindow* list = frame->list_page();
    VoRecoveryKindWindow* kind = frame->kind_page();
    auto wait_for = [](auto done) {
        for (int i = 0; i < 6000 && !done(); ++i) {
            wxTheApp->ProcessIdle();
            YieldFor(10);
        }
        return done();
    };
    ASSERT_TRUE(wait_for([&] { return list->grid()->GetNumberRows() == 1; }));
    list->grid()->SelectRow(0);
    auto press_scan = [&] {
        wxCommandEvent click(wxEVT_BUTTON, VoRecoveryListWindow::kScanButtonId);
        list->scan_button()->GetEventHandler()->ProcessEvent(click);
    };

    {
        PasswordScript script;  // cancelling keeps the list
        press_scan();
        EXPECT_EQ(script.questions.size(), 1u);
        EXPECT_TRUE(list->IsShown());
        EXPECT_FALSE(kind->IsShown());
    }

    PasswordScript script;
    script.answers = {"wrong", "correct horse"};
    press_scan();
    ASSERT_TRUE(wait_for([&] { return kind->IsShown() && !kind->busy(); }));
    ASSERT_EQ(script.questions.size(), 2u);
    EXPECT_EQ(script.questions[0],
              "This backup is encrypted. Enter the password that protects its backups:");
    EXPECT_EQ(script.questions[1], "Wrong password. Please try again:");
    EXPECT_EQ(script.captions[0], "Veltrano Quillory");
    EXPECT_TRUE(script.messages.empty());
    EXPECT_EQ(kind->item_grid()->GetNumberRows(), summary.calls);

    // Unlocked once: back and again, no question.
    wxCommandEvent back(wxEVT_BUTTON, VoRecoveryKindWindow::kBackId);
    kind->back_button()->GetEventHandler()->ProcessEvent(back);
    press_scan();
    EXPECT_EQ(script.questions.size(), 2u);
    EXPECT_TRUE(kind->IsShown());

    wxTheApp->SetTopWindow(nullptr);
    frame->Destroy();
    YieldFor(50);
    unsetenv("QUILLORY_BACKUP_PATH");
}

// At the key-derivation counts of real backups the unlock takes seconds;
// Cancel in its busy box stops it within a moment, and the list stays with
// the backup still locked.
TEST(PasswordDialogTest, CancelInTheBusyBoxStopsTheUnlock) {
    TempDir backups;
    sample::SampleOptions options;
    options.ios = 17;
    options.bulk_messages = 0;
    options.password = "correct horse";
    std::string error;
    const auto made = std::chrono::steady_clock::now();
    ASSERT_TRUE(sample::WriteSampleBackup(backups / "00008030-00000000000E0C0D", options, nullptr, &error)) << error;
    // Making the backup derived the key once: a whole unlock takes as long.
    const auto derivation = std::chrono::steady_clock::now() - made;
    setenv("QUILLORY_BACKUP_PATH", backups.path().c_str(), 1);
    DomainOption::WriteLanguage(kLanguageEnglish);

    auto* frame = new MainFrameZArizirOrazid;
    ASSERT_TRUE(frame->Create(2000, "ignored"));
    wxTheApp->SetTopWindow(frame);
    ShowAndWait(frame);
    VoRecoveryListWindow* list = frame->list_page();
    auto wait_for = [](auto done) {
        for (int i = 0; i < 6000 && !done(); ++i) {
            wxTheApp->ProcessIdle();
            YieldFor(10);
        }
        return done();
    };
    ASSERT_TRUE(wait_for([&] { return list->grid()->GetNumberRows() == 1; }));
    list->grid()->SelectRow(0);
    PasswordScript script;
    script.answers = {"correct horse"};
    wxCommandEvent scan(wxEVT_BUTTON, VoRecoveryListWindow::kScanButtonId);
    list->scan_button()->GetEventHandler()->ProcessEvent(scan);
    UnlockBusyBox* box = list->unlock_busy_box();
    ASSERT_TRUE(box);
    EXPECT_EQ(TextsOf(box), "Unlocking the backup...");

    const auto cancelled = std::chrono::steady_clock::now();
    wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
    box->cancel_button()->GetEventHandler()->ProcessEvent(cancel);
    ASSERT_TRUE(wait_for([&] { return !list->unlock_busy_box(); }));
    EXPECT_LT(std::chrono::steady_clock::now() - cancelled, derivation / 2);
    EXPECT_TRUE(list->IsShown());
    EXPECT_FALSE(frame->kind_page()->IsShown());
    EXPECT_TRUE(script.messages.empty());
    EXPECT_EQ(DomainIB::GetLockState(*list->devices()[0]), kBackupLocked);

    wxTheApp->SetTopWindow(nullptr);
    frame->Destroy();
    YieldFor(50);
    unsetenv("QUILLORY_BACKUP_PATH");
}

// Once the unlock has the password, neither the box's control nor its own
// copy holds it.
TEST(PasswordDialogTest, TheBoxKeepsNoPasswordOnceTaken) {
    PasswordEntryBox box(nullptr, "?");
    box.SetValue(wxString::FromUTF8("hunter2 \xC3\xA4"));
    std::string taken;
    box.TakePassword(&taken);
    EXPECT_EQ(taken, "hunter2 \xC3\xA4");
    EXPECT_EQ(box.GetValue(), "");
    int controls = 0;
    for (wxWindow* child : box.GetChildren()) {
        if (auto* control = dynamic_cast<wxTextCtrl*>(child)) {
            EXPECT_EQ(control->GetValue(), "");
            ++controls;
        }
    }
    EXPECT_EQ(controls, 1);
}

// Scanning an encrypted backup from the window: the password is asked for,
// a wrong one asked again, the right one unlocks and the scan reads calls;
// the unlock's busy box can cancel it. Work that cannot start is told on
// either page; closing the window while work runs ends promptly and leaves
// nothing decrypted behind.
#include "domain/domain_ib.h"
#include "domain/task_group.h"
#include "window/base/vo_pdf_item_grid_cell_renderer.h"
#include "window/base/vo_tree_ctrl.h"
#include "window/base/vo_word_button.h"
#include "window/content/password_entry_box.h"
#include "window/content/unlock_busy_box.h"

#include "main_frame_fixture.h"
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
#include <deque>
#include <filesystem>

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

constexpr char kPassword[] = "correct horse";
constexpr char kNoThread[] =
    "The work could not be started: the system has no room for another thread.";

// One encrypted backup for the suite; a new main window on it per test, its
// service's private folder under a temporary folder of the test's own.
class EncryptedPagesTest : public MainFrameFixture {
protected:
    static void SetUpTestSuite() {
        backups_ = new TempDir;
        sample::SampleOptions options;
        options.ios = 17;
        options.password = kPassword;
        options.fast_kdf = true;
        options.bulk_messages = 600;  // thirty-odd camera-roll photos
        std::string error;
        ASSERT_TRUE(sample::WriteSampleBackup(*backups_ / "00008030-00000000000E0C0D", options,
                                              &summary_, &error))
            << error;
    }
    static void TearDownTestSuite() { delete backups_; }

    void SetUp() override {
        setenv("TMPDIR", temp_.path().c_str(), 1);
        OpenFrame(backups_->path().string(), 1, "Veltrano Quillory");
        list_->grid()->SelectRow(0);
    }
    void TearDown() override {
        MainFrameFixture::TearDown();
        unsetenv("TMPDIR");
    }

    void PressScan() { Press(list_->scan_button(), VoRecoveryListWindow::kScanButtonId); }

    // Closes the window as its close button does; the seconds until it is
    // gone.
    double CloseAndWait() {
        const auto start = std::chrono::steady_clock::now();
        frame_->Close();
        const bool gone = WaitFor([&] { return !wxTopLevelWindows.Find(frame_); });
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_TRUE(gone);
        if (gone) frame_ = nullptr;
        return seconds;
    }

    static TempDir* backups_;
    static sample::SampleSummary summary_;
    TempDir temp_;    // the service's private folders go here
    TempDir output_;  // made before TMPDIR points into temp_
};

TempDir* EncryptedPagesTest::backups_ = nullptr;
sample::SampleSummary EncryptedPagesTest::summary_;

// A test's own backups, in a folder that outlives the window over them.
class OwnBackupsTest : public MainFrameFixture {
protected:
    TempDir backups_;
};
using PasswordDialogTest = OwnBackupsTest;
using BackupListTest = OwnBackupsTest;

}  // namespace

TEST_F(EncryptedPagesTest, WrongPasswordThenRightOneThenTheScan) {
    {
        PasswordScript script;  // cancelling keeps the list
        PressScan();
        EXPECT_EQ(script.questions.size(), 1u);
        EXPECT_TRUE(list_->IsShown());
        EXPECT_FALSE(kind_->IsShown());
    }

    PasswordScript script;
    script.answers = {"wrong", kPassword};
    PressScan();
    ASSERT_TRUE(WaitFor([&] { return kind_->IsShown() && !kind_->busy(); }));
    ASSERT_EQ(script.questions.size(), 2u);
    EXPECT_EQ(script.questions[0],
              "This backup is encrypted. Enter the password that protects its backups:");
    EXPECT_EQ(script.questions[1], "Wrong password. Please try again:");
    EXPECT_EQ(script.captions[0], "Veltrano Quillory");
    EXPECT_TRUE(script.messages.empty());
    EXPECT_EQ(kind_->item_grid()->GetNumberRows(), summary_.calls + summary_.deleted_calls);

    // Unlocked once: back and again, no question.
    Press(kind_->back_button(), VoRecoveryKindWindow::kBackId);
    PressScan();
    EXPECT_EQ(script.questions.size(), 2u);
    EXPECT_TRUE(kind_->IsShown());
}

TEST_F(EncryptedPagesTest, WorkThatCannotStartIsToldOnEitherPage) {
    PasswordScript script;
    // The unlock, on the list page: the list stays usable.
    list_->tasks().SetNoRoomForThreads(true);
    script.answers = {kPassword};
    PressScan();
    ASSERT_EQ(script.messages, std::vector<wxString>{kNoThread});
    EXPECT_TRUE(list_->IsShown());
    EXPECT_TRUE(list_->scan_button()->IsEnabled());
    EXPECT_FALSE(kind_->IsShown());

    // The scan, on the kind page: nothing is counted and Back works.
    list_->tasks().SetNoRoomForThreads(false);
    kind_->tasks().SetNoRoomForThreads(true);
    script.answers = {kPassword};
    PressScan();
    ASSERT_TRUE(WaitFor([&] { return script.messages.size() == 2; }));
    EXPECT_EQ(script.messages[1], kNoThread);
    EXPECT_TRUE(kind_->IsShown());
    EXPECT_FALSE(kind_->busy());
    EXPECT_TRUE(kind_->back_button()->IsEnabled());
}

// Closing while a task reads the backup: the task stops at its next step,
// the window goes at once, and with it the service and every decrypted copy.
TEST_F(EncryptedPagesTest, ClosingDuringWorkEndsPromptlyAndLeavesNothing) {
    enum class Moment { kScan, kThumbnails, kExport };
    for (Moment moment : {Moment::kScan, Moment::kThumbnails, Moment::kExport}) {
        SCOPED_TRACE(static_cast<int>(moment));
        if (!frame_) SetUp();
        PasswordScript script;
        script.answers = {kPassword};
        PressScan();
        ASSERT_TRUE(WaitFor([&] { return kind_->IsShown(); }));
        if (moment != Moment::kScan) {
            ASSERT_TRUE(WaitFor([&] { return !kind_->busy(); }));
            kind_->kind_tree()->SelectItem(kind_->kind_item(kKindCameraRoll));
        }
        if (moment == Moment::kExport) {
            ASSERT_TRUE(WaitFor([&] { return !kind_->busy(); }));
            kind_->SetFolderQuestion(
                [&](wxWindow*, const wxString&) { return wxString(output_.path().string()); });
            wxCommandEvent check_all(wxEVT_CHECKBOX, VoRecoveryKindWindow::kCheckAllId);
            check_all.SetInt(1);
            kind_->GetEventHandler()->ProcessEvent(check_all);
            Press(kind_->recover_button(), VoRecoveryKindWindow::kRecoverId);
        }
        EXPECT_LT(CloseAndWait(), 20.0);
        EXPECT_EQ(DomainIB::GetService(), nullptr);
        EXPECT_TRUE(std::filesystem::is_empty(temp_.path()));
        EXPECT_TRUE(script.messages.empty());
    }
}

// At the key-derivation counts of real backups the unlock takes seconds;
// Cancel in its busy box stops it within a moment, and the list stays with
// the backup still locked.
TEST_F(PasswordDialogTest, CancelInTheBusyBoxStopsTheUnlock) {
    sample::SampleOptions options;
    options.ios = 17;
    options.bulk_messages = 0;
    options.password = "correct horse";
    std::string error;
    const auto made = std::chrono::steady_clock::now();
    ASSERT_TRUE(sample::WriteSampleBackup(backups_ / "00008030-00000000000E0C0D", options, nullptr, &error)) << error;
    // Making the backup derived the key once: a whole unlock takes as long.
    const auto derivation = std::chrono::steady_clock::now() - made;
    ASSERT_NO_FATAL_FAILURE(OpenFrame(backups_.path().string(), 1, "Veltrano Quillory"));
    list_->grid()->SelectRow(0);
    PasswordScript script;
    script.answers = {"correct horse"};
    Press(list_->scan_button(), VoRecoveryListWindow::kScanButtonId);
    UnlockBusyBox* box = list_->unlock_busy_box();
    ASSERT_TRUE(box);
    EXPECT_EQ(TextsOf(box), "Unlocking the backup...");

    const auto cancelled = std::chrono::steady_clock::now();
    Press(box->cancel_button(), wxID_CANCEL);
    ASSERT_TRUE(WaitFor([&] { return !list_->unlock_busy_box(); }));
    EXPECT_LT(std::chrono::steady_clock::now() - cancelled, derivation / 2);
    EXPECT_TRUE(list_->IsShown());
    EXPECT_FALSE(kind_->IsShown());
    EXPECT_TRUE(script.messages.empty());
    EXPECT_EQ(DomainIB::GetLockState(*list_->devices()[0]), kBackupLocked);
}

// Two backups of one device name, one of them encrypted: the lock, shown only
// on the encrypted one, tells them apart.
TEST_F(BackupListTest, OnlyTheEncryptedBackupShowsTheLock) {
    sample::SampleOptions options;
    options.bulk_messages = 0;
    options.device_name = "Ann's iPhone";
    options.serial = "PLAINSERIAL1";
    std::string error;
    ASSERT_TRUE(sample::WriteSampleBackup(backups_ / "00008030-0000000000000001", options,
                                          nullptr, &error))
        << error;
    options.serial = "LOCKEDSERIAL";
    options.password = kPassword;
    options.fast_kdf = true;
    ASSERT_TRUE(sample::WriteSampleBackup(backups_ / "00008030-0000000000000002", options,
                                          nullptr, &error))
        << error;
    ASSERT_NO_FATAL_FAILURE(OpenFrame(backups_.path().string(), 2, "Veltrano Quillory"));
    RiGrid* grid = list_->grid();
    ASSERT_EQ(grid->GetNumberRows(), 2);
    for (int row = 0; row < 2; ++row) {
        wxGridCellRenderer* cell = grid->GetCellRenderer(row, 0);
        auto* name = dynamic_cast<VoPdfItemGridCellRenderer*>(cell);
        ASSERT_TRUE(name);
        EXPECT_EQ(name->GetText(), "Ann's iPhone");
        const bool encrypted = grid->GetCellValue(row, 2) == "LOCKEDSERIAL";
        EXPECT_EQ(name->GetIconKind(), encrypted ? VoPdfItemGridCellRenderer::kLockIcon
                                                 : VoPdfItemGridCellRenderer::kNoIcon)
            << grid->GetCellValue(row, 2);
        cell->DecRef();
    }
}

// Once the unlock has the password, neither the box's control nor its own
// copy holds it.
TEST_F(PasswordDialogTest, TheBoxKeepsNoPasswordOnceTaken) {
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

// What Recover says when it is done: the count and the folder, each item that
// could not be written with the reason, the folder opened on request, and the
// folder dialog starting where the last Recover went.
#include "app/product_info.h"
#include "domain/export_folder_memory.h"
#include "window/content/recover_report_dialog.h"

#include "dialog_script.h"
#include "recovery_pages_fixture.h"
#include "sample_kind_texts.h"

#include <wx/checkbox.h>
#include <wx/scrolwin.h>

#include <filesystem>

namespace {

void CheckAll(VoRecoveryKindWindow* kind) {
    kind->check_all()->SetValue(true);
    wxCommandEvent check(wxEVT_CHECKBOX, VoRecoveryKindWindow::kCheckAllId);
    check.SetInt(1);
    check.SetEventObject(kind->check_all());
    kind->GetEventHandler()->ProcessEvent(check);
}

}  // namespace

// The sample lacks one memo's audio; another memo's output name is taken by
// a folder, which fails as root too. The report counts what was written and
// names each of the two with its reason, in the order of the list.
TEST_F(RecoveryPagesTest, RecoverReportsEachItemThatCouldNotBeWritten) {
    StartScan();
    DialogScript dialogs;
    TempDir out;
    AnswerFolder(out.path().string());

    SelectKind(kKindVoiceMemos);
    const RecordList& memos = *device()->results[kKindVoiceMemos];
    std::vector<VoInfoDialog::Line> expected;
    bool taken = false;
    for (const auto& record : memos) {
        const wxString name = static_cast<const VoiceMemos&>(*record).name;
        // A deleted recording rebuilt by carving lost its audio with it.
        if (name.StartsWith(sample::text::kMissingAudioMemoTitle) || record->IsDeleted()) {
            expected.push_back({name, "not in the backup"});
        } else if (!taken) {
            taken = true;
            std::filesystem::create_directory(out / name.utf8_string());
            expected.push_back({name, "cannot write: a folder has this name"});
        }
    }
    ASSERT_GE(expected.size(), 2u);
    CheckAll(kind_);
    ClickButton(kind_->recover_button());
    ASSERT_TRUE(WaitFor([&] { return !kind_->busy(); }));
    ASSERT_EQ(dialogs.reports.size(), 1u);
    const wxString folder = wxString::FromUTF8(out.path().string());
    EXPECT_EQ(dialogs.reports[0].summary,
              wxString::Format("%zu items were written to %s.\n%zu items could not be written:",
                               memos.size() - expected.size(), folder, expected.size()));
    const auto& failures = dialogs.reports[0].failures;
    ASSERT_EQ(failures.size(), expected.size());
    for (size_t i = 0; i < failures.size(); ++i) {
        EXPECT_EQ(failures[i].label, expected[i].label) << i;
        EXPECT_EQ(failures[i].text, expected[i].text) << i;
    }

    // A page is one file: when it cannot be written, nothing of it was.
    SelectKind(kKindCallHistory);
    ClickCell(kind_->item_grid(), 0, 0);
    std::filesystem::create_directory(out / "Call History.html");
    ClickButton(kind_->recover_button());
    ASSERT_TRUE(WaitFor([&] { return !kind_->busy(); }));
    ASSERT_EQ(dialogs.reports.size(), 2u);
    EXPECT_EQ(dialogs.reports[1].summary,
              "0 items were written to " + folder + ".\n1 item could not be written:");
    ASSERT_EQ(dialogs.reports[1].failures.size(), 1u);
    EXPECT_EQ(dialogs.reports[1].failures[0].label, "Call History.html");
    EXPECT_EQ(dialogs.reports[1].failures[0].text, "cannot write: a folder has this name");
    EXPECT_TRUE(dialogs.messages.empty());
}

// The folder dialog starts in the user's documents, then where the last
// Recover went while that folder is there.
TEST_F(RecoveryPagesTest, TheFolderDialogStartsWhereTheLastRecoverWent) {
    std::filesystem::remove(ExportFolderMemory::FilePath().utf8_string());
    StartScan();
    DialogScript dialogs;
    ClickCell(kind_->item_grid(), 0, 0);
    TempDir first, second;
    for (const TempDir* out : {&first, &second}) {
        AnswerFolder(out->path().string());
        ClickButton(kind_->recover_button());
        ASSERT_TRUE(WaitFor([&] { return !kind_->busy(); }));
    }
    const std::string gone = second.path().string();
    std::filesystem::remove_all(gone);
    AnswerFolder(first.path().string());
    ClickButton(kind_->recover_button());
    ASSERT_TRUE(WaitFor([&] { return !kind_->busy(); }));

    const wxString documents = ProductInfo::GetDocumentsDir();
    EXPECT_EQ(
        folder_starts_,
        (std::vector<wxString>{documents, wxString::FromUTF8(first.path().string()), documents}));
    // Kept for the next start of the program.
    EXPECT_EQ(ExportFolderMemory::StartFolder(), wxString::FromUTF8(first.path().string()));
}

// "Open Folder" hands the folder to the file manager; a long failure list
// scrolls inside the report instead of growing it off the screen.
TEST_F(RecoveryPagesTest, TheReportOpensTheFolderAndScrollsALongList) {
    ExportReport report;
    report.written = 3;
    for (int i = 0; i < 40; ++i)
        report.Fail(wxString::Format("IMG_%04d.JPG", i), ExportProblem::kNotInBackup);
    std::vector<wxString> opened;
    auto* dialog =
        new RecoverReportDialog(frame_, report, "/home/user/Recovered",
                                [&](const wxString& folder) { opened.push_back(folder); });
    ShowAndWait(dialog);
    EXPECT_EQ(dialog->heading(),
              "3 items were written to /home/user/Recovered.\n40 items could not be written:");
    ASSERT_EQ(dialog->lines().size(), 40u);
    EXPECT_EQ(dialog->lines()[7].text, "not in the backup");
    wxScrolledWindow* list = dialog->list();
    EXPECT_LT(list->GetClientSize().y, list->GetVirtualSize().y);
    EXPECT_LT(dialog->GetSize().y, 640);

    ClickButton(dialog->button(RecoverReportDialog::kOpenFolderId));
    EXPECT_EQ(opened, std::vector<wxString>{"/home/user/Recovered"});
    dialog->Destroy();
    YieldFor(50);
}

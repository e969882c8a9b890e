// Damaged backups as a user meets them: the list marks a backup whose file
// list cannot be read, the tree marks a kind whose database could not be
// read, and the grid says which database it was, never just "(0)".
#include "domain/domain_option.h"
#include "domain/language_code.h"
#include "domain/program_events.h"
#include "window/base/ri_grid.h"
#include "window/base/vo_pdf_item_grid_cell_renderer.h"
#include "window/base/vo_tree_ctrl.h"
#include "window/base/vo_word_button.h"
#include "window/content/vo_recovery_kind_window.h"
#include "window/content/vo_recovery_list_window.h"
#include "window/frame/main_frame_zarizir_orazid.h"

#include "../support/temp_dir.h"
#include "corrupt_backups.h"
#include "gui_test_helpers.h"

#include <gtest/gtest.h>
#include <wx/uiaction.h>

#include <cstdlib>
#include <map>

namespace {

class DamagedBackupTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        corpus_ = new TempDir;
        corrupt::CorpusOptions options;
        options.only = {"sms-db-one-page", "manifest-db-garbage"};
        std::vector<corrupt::WrittenVariant> written;
        std::string error;
        ASSERT_TRUE(corrupt::WriteCorruptBackups(corpus_->path().string(), options, &written, &error)) << error;
    }
    static void TearDownTestSuite() { delete corpus_; }

    // The program's window over the one backup of the variant.
    void Open(const std::string& variant) {
        setenv("QUILLORY_BACKUP_PATH", (*corpus_ / variant).c_str(), 1);
        DomainOption::WriteLanguage(kLanguageEnglish);
        frame_ = new MainFrameZArizirOrazid;
        ASSERT_TRUE(frame_->Create(2000, "ignored"));
        wxTheApp->SetTopWindow(frame_);
        ShowAndWait(frame_);
        list_ = frame_->list_page();
        kind_ = frame_->kind_page();
        ASSERT_TRUE(WaitFor([&] { return list_->grid()->GetNumberRows() == 1; }));
    }
    void TearDown() override {
        if (frame_) {
            WaitFor([&] { return !kind_->busy(); });
            wxTheApp->SetTopWindow(nullptr);
            frame_->Destroy();
            YieldFor(50);
        }
        unsetenv("QUILLORY_BACKUP_PATH");
    }

    template <class Condition>
    bool WaitFor(Condition done, int seconds = 60) {
        for (int i = 0; i < seconds * 100; ++i) {
            if (done()) return true;
            wxTheApp->ProcessIdle();
            YieldFor(10);
        }
        return done();
    }
    void Click(wxWindow* window, const wxPoint& where) {
        wxUIActionSimulator sim;
        sim.MouseMove(window->ClientToScreen(where));
        YieldFor();
        sim.MouseClick();
        YieldFor(300);
    }
    void StartScan() {
        RiGrid* grid = list_->grid();
        const wxRect cell = grid->CellToRect(0, 1);
        Click(grid->GetGridWindow(), cell.GetPosition() + wxPoint(cell.width / 2, cell.height / 2));
        VoWordButton* scan = list_->scan_button();
        Click(scan, wxPoint(scan->GetSize().x / 2, 10));
        ASSERT_TRUE(WaitFor([&] { return kind_->IsShown() && !kind_->busy(); }));
    }
    // Clicks the kind's line in the tree, as the user picks a kind.
    void ClickKind(int code) {
        wxRect line;
        ASSERT_TRUE(kind_->kind_tree()->GetBoundingRect(kind_->kind_item(code), line, true));
        Click(kind_->kind_tree(), line.GetPosition() + wxPoint(line.width / 2, line.height / 2));
        ASSERT_EQ(kind_->current_kind(), code);
    }
    // The kind's image in the tree, the same selected or not; -1 when they differ.
    int ImageOf(int code) const {
        const wxTreeItemId item = kind_->kind_item(code);
        const int normal = kind_->kind_tree()->GetItemImage(item, wxTreeItemIcon_Normal);
        return kind_->kind_tree()->GetItemImage(item, wxTreeItemIcon_Selected) == normal ? normal : -1;
    }
    VoPdfItemGridCellRenderer* NameCell() const {
        auto* cell = dynamic_cast<VoPdfItemGridCellRenderer*>(list_->grid()->GetCellRendererNoRef(0, 0));
        EXPECT_NE(cell, nullptr);
        return cell;
    }

    static inline TempDir* corpus_ = nullptr;
    MainFrameZArizirOrazid* frame_ = nullptr;
    VoRecoveryListWindow* list_ = nullptr;
    VoRecoveryKindWindow* kind_ = nullptr;
};

}  // namespace

TEST_F(DamagedBackupTest, ACutMessagesDatabaseIsMarkedAndNamed) {
    Open("sms-db-one-page");
    ASSERT_NE(NameCell(), nullptr);
    EXPECT_NE(NameCell()->GetIconKind(), VoPdfItemGridCellRenderer::kWarningIcon);
    EXPECT_EQ(NameCell()->GetText(), list_->devices()[0]->name);
    StartScan();

    for (int code = 0; code < kKindCount; ++code) {
        EXPECT_EQ(ImageOf(code), code == kKindMessages ? VoTreeCtrl::kWarningImage : code) << code;
    }
    ClickKind(kKindMessages);
    EXPECT_EQ(ImageOf(kKindMessages), VoTreeCtrl::kWarningImage);
    EXPECT_TRUE(kind_->unread_hint().IsShown());
    EXPECT_EQ(kind_->unread_hint().text(), "The database sms.db could not be read: it is damaged.");
    // A kind that was read says nothing more than its records.
    ClickKind(kKindContacts);
    EXPECT_FALSE(kind_->unread_hint().IsShown());
    ClickKind(kKindMessages);
    EXPECT_TRUE(kind_->unread_hint().IsShown());

    // Back leaves the marks behind; the backup shown again brings them back.
    VoWordButton* back = kind_->back_button();
    Click(back, wxPoint(back->GetSize().x / 2, 10));
    ASSERT_TRUE(list_->IsShown());
    EXPECT_EQ(ImageOf(kKindMessages), kKindMessages);
    EXPECT_FALSE(kind_->unread_hint().IsShown());
    VoWordButton* scan = list_->scan_button();
    Click(scan, wxPoint(scan->GetSize().x / 2, 10));
    ASSERT_TRUE(kind_->IsShown());
    EXPECT_EQ(ImageOf(kKindMessages), VoTreeCtrl::kWarningImage);
}

TEST_F(DamagedBackupTest, ABackupWithoutItsFileListIsMarkedInTheListAndEveryKind) {
    Open("manifest-db-garbage");
    ASSERT_NE(NameCell(), nullptr);
    EXPECT_EQ(NameCell()->GetIconKind(), VoPdfItemGridCellRenderer::kWarningIcon);
    EXPECT_EQ(NameCell()->GetText(), list_->devices()[0]->name + " (damaged)");
    StartScan();

    for (int code = 0; code < kKindCount; ++code) EXPECT_EQ(ImageOf(code), VoTreeCtrl::kWarningImage) << code;
    const wxString said = "The database Manifest.db could not be read: it is damaged.";
    for (int code : {kKindCallHistory, kKindCameraRoll}) {
        ClickKind(code);
        EXPECT_EQ(kind_->unread_hint().text(), said) << code;
    }

    // Another language says it in that language, in the list too.
    auto* change = new wxCommandEvent(EVT_LANGUAGE_CHANGED, frame_->GetId());
    change->SetInt(kLanguageGerman);
    frame_->GetEventHandler()->QueueEvent(change);
    YieldFor(100);
    EXPECT_EQ(kind_->unread_hint().text(),
              wxString::FromUTF8("Die Datenbank Manifest.db konnte nicht gelesen werden: sie ist beschädigt."));
    EXPECT_EQ(NameCell()->GetText(), list_->devices()[0]->name + wxString::FromUTF8(" (beschädigt)"));
}

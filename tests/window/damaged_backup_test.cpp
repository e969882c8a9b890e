// Damaged backups as a user meets them: the list marks a backup whose file
// list cannot be read, the tree marks a kind whose database could not be
// read, and the grid says which database it was, never just "(0)".
#include "window/base/vo_pdf_item_grid_cell_renderer.h"
#include "window/base/vo_tree_ctrl.h"

#include "../support/temp_dir.h"
#include "corrupt_backups.h"
#include "main_frame_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class DamagedBackupTest : public MainFrameFixture {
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
    void Open(const std::string& variant) { OpenFrame(*corpus_ / variant); }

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
    ClickButton(kind_->back_button());
    ASSERT_TRUE(list_->IsShown());
    EXPECT_EQ(ImageOf(kKindMessages), kKindMessages);
    EXPECT_FALSE(kind_->unread_hint().IsShown());
    ClickButton(list_->scan_button());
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
    ChangeLanguage(kLanguageGerman);
    EXPECT_EQ(kind_->unread_hint().text(),
              wxString::FromUTF8("Die Datenbank Manifest.db konnte nicht gelesen werden: sie ist beschädigt."));
    EXPECT_EQ(NameCell()->GetText(), list_->devices()[0]->name + wxString::FromUTF8(" (beschädigt)"));
}

// A camera roll of hundreds of photos on the kind page, driven as a user
// does: the rows scrolled to get their pictures before any other, the
// pictures kept stay within the cache's limit, one dropped comes back when
// its cell does, and checks, selection and Recover work on any row.
#include "window/base/ri_grid.h"
#include "window/content/kind_columns.h"
#include "window/content/photo_cells.h"
#include "window/content/photo_thumbnails.h"

#include "dialog_script.h"
#include "recovery_pages_fixture.h"

#include <wx/uiaction.h>

#include <filesystem>
#include <vector>

namespace {

constexpr int kRollPhotos = 400;  // 80 rows: dozens of screens

class PhotoGridTest : public RecoveryPagesTest {
protected:
    static void SetUpTestSuite() {
        backups_ = new TempDir;
        sample::SampleOptions options;
        options.camera_roll_photos = kRollPhotos;
        std::string error;
        ASSERT_TRUE(sample::WriteSampleBackup(*backups_ / "00008030-000A1B2C3D4E5F61", options, &summary_,
                                              &error))
            << error;
    }

    RiGrid* grid() const { return kind_->thumbnail_grid(kKindCameraRoll); }
    const PhotoCells& cells() const { return kind_->photo_cells(kKindCameraRoll); }
    ThumbnailCache& cache() { return kind_->thumbnails().cache(); }

    void ShowRoll() {
        SelectKind(kKindCameraRoll);
        ASSERT_EQ(cells().count(), summary_.camera_roll);
        ASSERT_TRUE(WaitFor([&] { return ViewDrawn(); }));
    }
    // Whether every cell in view shows its picture, or the placeholder of a
    // photo that has none.
    bool ViewDrawn() const {
        const RowsInView view = cells().Visible();
        if (view.end <= view.first) return false;
        for (int cell = view.first * kPhotosPerRow; cell < view.end * kPhotosPerRow && cell < cells().count(); ++cell)
            if (cells().LookOf(cell).loading) return false;
        return true;
    }
    bool RowMade(int row) const {
        for (int cell = row * kPhotosPerRow; cell < (row + 1) * kPhotosPerRow && cell < cells().count(); ++cell)
            if (cells().LookOf(cell).loading) return false;
        return true;
    }
    // A key pressed with the grid focused, as the user scrolls with the keyboard.
    void PressKey(int key, int modifiers = wxMOD_NONE) {
        grid()->SetFocus();
        YieldFor();
        wxUIActionSimulator().Char(key, modifiers);
        YieldFor(100);
    }
};

}  // namespace

TEST_F(PhotoGridTest, AJumpFarDownGetsTheRowsInViewBeforeAnyOther) {
    StartScan();
    ShowRoll();
    EXPECT_FALSE(kind_->busy()) << "pictures being made hold neither the gauge nor Back";
    const int rows = grid()->GetNumberRows();
    ASSERT_GE(rows, 60);
    const RowsInView top = cells().Visible();
    EXPECT_EQ(top.first, 0);

    PressKey(WXK_END, wxMOD_CONTROL);
    const RowsInView bottom = cells().Visible();
    EXPECT_EQ(bottom.end, rows);
    ASSERT_TRUE(WaitFor([&] { return ViewDrawn(); }));
    // Pictures were made for the two views and the rows around them only:
    // none for the rows between, however long the roll.
    const int span = (top.end - top.first) * 5;  // the rows around a view reach two screens
    for (int row = top.end + span; row < bottom.first - span; ++row) EXPECT_FALSE(RowMade(row)) << row;
    EXPECT_LT(kind_->thumbnails().made(), cells().count() / 2);
}

TEST_F(PhotoGridTest, TheCacheStaysWithinItsLimitAndACellDroppedComesBackInView) {
    StartScan();
    // Room for a few screens of 100 x 75 pictures: most of the roll must go
    // on the way down.
    const size_t limit = 60 * ThumbnailCache::BytesOf(wxBitmap(100, 75));
    cache().SetLimit(limit);
    ShowRoll();
    ASSERT_TRUE(RowMade(0));
    while (cells().Visible().end < grid()->GetNumberRows()) {
        const int before = cells().Visible().first;
        PressKey(WXK_PAGEDOWN);
        ASSERT_GT(cells().Visible().first, before) << "Page Down did not scroll";
        ASSERT_TRUE(WaitFor([&] { return ViewDrawn(); }));
        EXPECT_LE(cache().bytes(), limit);
    }
    EXPECT_LE(cache().peak_bytes(), limit);
    EXPECT_FALSE(RowMade(0)) << "the first row's pictures stayed";

    PressKey(WXK_HOME, wxMOD_CONTROL);
    EXPECT_EQ(cells().Visible().first, 0);
    ASSERT_TRUE(WaitFor([&] { return ViewDrawn(); }));
    EXPECT_TRUE(RowMade(0));
    EXPECT_NE(cells().LookOf(0).thumbnail, nullptr);
    EXPECT_LE(cache().peak_bytes(), limit);
}

// A click checks a photo and puts the cell cursor on it, near the top and
// far down alike; Recover copies the checked photos, and Check All takes every one.
TEST_F(PhotoGridTest, PhotosCheckedAnywhereAreRecovered) {
    StartScan();
    ShowRoll();
    const int far_row = grid()->GetNumberRows() - 2;
    ClickCell(grid(), 0, 1);
    EXPECT_EQ(grid()->GetGridCursorCoords(), wxGridCellCoords(0, 1));
    ClickCell(grid(), far_row, 3);
    EXPECT_EQ(grid()->GetGridCursorCoords(), wxGridCellCoords(far_row, 3));
    const std::vector<int> picked = {cells().shown()[1], cells().shown()[static_cast<size_t>(far_row * 5 + 3)]};
    std::vector<int> checked;
    kind_->CollectChecked(&checked);
    EXPECT_EQ(checked, picked);
    EXPECT_TRUE(cells().LookOf(far_row * 5 + 3).checked);

    DialogScript dialogs;
    TempDir out;
    AnswerFolder(out.path().string());
    ClickButton(kind_->recover_button());
    ASSERT_TRUE(WaitFor([&] { return !kind_->busy(); }));
    ASSERT_EQ(dialogs.reports.size(), 1u);
    EXPECT_EQ(dialogs.reports[0].summary, "2 items were written to " + wxString(out.path().string()) + ".");
    for (int index : picked) {
        const auto& photo = static_cast<const Photo&>(*(*device()->results[kKindCameraRoll])[static_cast<size_t>(index)]);
        EXPECT_TRUE(std::filesystem::exists(out / photo.file_name.ToStdString())) << photo.file_name;
    }

    SetCheckBox(kind_->check_all(), VoRecoveryKindWindow::kCheckAllId, true);
    checked.clear();
    kind_->CollectChecked(&checked);
    EXPECT_EQ(static_cast<int>(checked.size()), cells().count());
}

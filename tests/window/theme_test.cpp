// The installed theme: every image of the list is in the package and every
// face path in face.xml, and the images and rectangles fit each other the way
// the windows combine them.
#include "app/app_util.h"
#include "window/base/face_file.h"
#include "window/base/face_paths.h"
#include "window/base/image_util.h"
#include "window/base/theme_images.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/filesys.h>
#include <wx/fs_arc.h>
#include <wx/image.h>

namespace {

class ThemeTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_EQ(LoadFaceFile(AppUtil::GetInstallDir() + "/Themes/face.xml"), 0);
    }

    static wxRect Face(const wchar_t* path) {
        const FaceRect* rect = GetFaceRect(path);
        EXPECT_NE(rect, nullptr) << wxString(path);
        return rect ? rect->Rect() : wxRect();
    }

    static wxImage Image(const char* name) {
        const wxBitmap bitmap = ImageUtil::GetThemeBitmap(name);
        EXPECT_TRUE(bitmap.IsOk()) << name;
        return bitmap.IsOk() ? bitmap.ConvertToImage() : wxImage();
    }
};

// Whether all columns x0..x1-1 of the image are the same, colour and alpha:
// such a slice can be repeated across without a seam.
bool ColumnsAlike(const wxImage& image, int x0, int x1) {
    for (int x = x0 + 1; x < x1; ++x) {
        for (int y = 0; y < image.GetHeight(); ++y) {
            if (image.GetRed(x, y) != image.GetRed(x0, y) ||
                image.GetGreen(x, y) != image.GetGreen(x0, y) ||
                image.GetBlue(x, y) != image.GetBlue(x0, y) ||
                (image.HasAlpha() && image.GetAlpha(x, y) != image.GetAlpha(x0, y))) {
                return false;
            }
        }
    }
    return true;
}

bool RowsAlike(const wxImage& image) { return ColumnsAlike(image.Rotate90(), 0, image.GetHeight()); }

TEST_F(ThemeTest, PackageHoldsEveryImage) {
    for (const char* name : theme_image::kAll) {
        const wxBitmap bitmap = ImageUtil::GetThemeBitmap(name);
        EXPECT_TRUE(bitmap.IsOk()) << name;
        const std::unique_ptr<wxBitmap> heap = ImageUtil::LoadThemeBitmap(name);
        EXPECT_TRUE(heap && heap->IsOk()) << name;
    }
}

TEST_F(ThemeTest, MissingImageGivesTheFailureValues) {
    EXPECT_FALSE(ImageUtil::GetThemeBitmap("image/base/no-such.png").IsOk());
    EXPECT_EQ(ImageUtil::LoadThemeBitmap("image/base/no-such.png"), nullptr);
    // A file that is in the package but is not a PNG.
    EXPECT_FALSE(ImageUtil::GetThemeBitmap(theme_image::kBackground, wxBITMAP_TYPE_GIF).IsOk());
}

TEST_F(ThemeTest, EveryLoadGivesAnIndependentBitmap) {
    wxBitmap first = ImageUtil::GetThemeBitmap(theme_image::kBackground);
    const wxBitmap second = ImageUtil::GetThemeBitmap(theme_image::kBackground);
    ASSERT_TRUE(first.IsOk() && second.IsOk());
    const unsigned char before = second.ConvertToImage().GetRed(5, 5);
    {
        wxMemoryDC dc(first);
        dc.SetBackground(wxBrush(wxColour(255 - before, 0, 0)));
        dc.Clear();
    }
    EXPECT_EQ(second.ConvertToImage().GetRed(5, 5), before);
}

TEST_F(ThemeTest, FaceFileHoldsEveryPath) {
    for (const wchar_t* path : face_path::kAll) EXPECT_NE(GetFaceRect(path), nullptr) << wxString(path);
}

TEST_F(ThemeTest, WindowAreasTileTheFrameBackground) {
    const wxImage background = Image(theme_image::kBackground);
    const wxImage kind_background = Image(theme_image::kKindBackground);
    ASSERT_TRUE(background.IsOk() && kind_background.IsOk());
    EXPECT_EQ(kind_background.GetSize(), background.GetSize());
    const wxRect frame(background.GetSize());

    const wxRect title = Face(face_path::kTitleWindow);
    const wxRect tool = Face(face_path::kToolWindow);
    const wxRect list = Face(face_path::kListWindow);
    const wxRect kind = Face(face_path::kKindWindow);
    for (const wxRect& area : {title, tool, list, kind}) {
        EXPECT_FALSE(area.IsEmpty());
        EXPECT_TRUE(frame.Contains(area)) << area.x << "," << area.y;
        EXPECT_EQ(area.width, frame.width);
    }
    // Title strip, toolbar and page follow one another down to the bottom.
    EXPECT_EQ(title.y, 0);
    EXPECT_EQ(tool.y, title.GetBottom() + 1);
    EXPECT_EQ(list.y, tool.GetBottom() + 1);
    EXPECT_EQ(list.GetBottom(), frame.GetBottom());
    EXPECT_EQ(kind, list);
}

TEST_F(ThemeTest, ButtonImagesSliceCleanlyAtTheCropWidths) {
    struct Slices {
        const wchar_t* crop;
        theme_image::ButtonImages images;
    };
    for (const Slices& slices : {Slices{face_path::kBigButtonCrop, theme_image::kBigButton},
                                 Slices{face_path::kSmallButtonCrop, theme_image::kSmallButton}}) {
        const wxRect crop = Face(slices.crop);
        const wxImage normal = Image(slices.images.normal);
        for (const char* name : {slices.images.normal, slices.images.current, slices.images.pressed}) {
            SCOPED_TRACE(name);
            const wxImage image = Image(name);
            ASSERT_TRUE(image.IsOk());
            EXPECT_EQ(image.GetSize(), normal.GetSize());
            EXPECT_GT(crop.x, 0);
            EXPECT_GT(crop.width, 0);
            EXPECT_GT(image.GetWidth() - crop.x - crop.width, 0);  // a right slice
            EXPECT_TRUE(ColumnsAlike(image, crop.x, crop.x + crop.width));
        }
    }
}

TEST_F(ThemeTest, BubblePiecesFitTogetherAndTheMiddleRepeats) {
    const char* const sides[][3] = {
        {theme_image::kIncomingTop, theme_image::kIncomingCenter, theme_image::kIncomingBottom},
        {theme_image::kOutgoingTop, theme_image::kOutgoingCenter, theme_image::kOutgoingBottom}};
    const int view_width = Face(face_path::kKindGrid).width - 280;
    for (const auto& side : sides) {
        SCOPED_TRACE(side[0]);
        const wxImage top = Image(side[0]);
        const wxImage center = Image(side[1]);
        const wxImage bottom = Image(side[2]);
        EXPECT_EQ(top.GetWidth(), center.GetWidth());
        EXPECT_EQ(bottom.GetWidth(), center.GetWidth());
        EXPECT_TRUE(RowsAlike(center));
        // Outgoing bubbles start at x 120 and leave room for a scroll bar;
        // text wraps at 180 pixels from x 22 (incoming) or 10 (outgoing).
        EXPECT_LE(120 + center.GetWidth() + 20, view_width);
        EXPECT_GE(center.GetWidth(), 22 + 180);
    }
}

TEST_F(ThemeTest, KindPageRectanglesHoldTheWidestLayouts) {
    const wxRect page = Face(face_path::kKindWindow);
    const wxRect grid = Face(face_path::kKindGrid);
    const wxRect tree = Face(face_path::kTree);
    const wxRect gauge = Face(face_path::kGauge);
    const wxSize button = Image(theme_image::kBigNormal).GetSize();
    const wxRect page_area(page.GetSize());

    EXPECT_TRUE(page_area.Contains(grid));
    EXPECT_TRUE(page_area.Contains(tree));
    EXPECT_FALSE(grid.Intersects(tree));
    EXPECT_GE(tree.width, 160);
    // Five 112-pixel photo columns after 32 pixels of row labels, plus a
    // scroll bar; the Notes, Safari and Voice Memos columns of W - 344 and
    // W - 380 stay wide enough to read.
    EXPECT_GE(grid.width, 32 + 5 * 112 + 20);
    EXPECT_GE(grid.width - 380, 200);
    // "Check All" under the grid, then the row of the gauge and the buttons.
    const int check_bottom = grid.GetBottom() + 2 + 24;
    for (const wchar_t* path : {face_path::kBackButton, face_path::kRecoverButton}) {
        const wxRect at = Face(path);
        EXPECT_GT(at.y, check_bottom) << wxString(path);
        EXPECT_LE(at.y + button.y, page.height) << wxString(path);
    }
    EXPECT_GT(gauge.y, check_bottom);
    EXPECT_LE(gauge.GetBottom(), page.height);

    // The tree's colour is the colour of the panel painted behind it.
    const wxImage kind_background = Image(theme_image::kKindBackground);
    const wxColour colour = GetFaceRect(face_path::kTreeColour)->Colour();
    const wxPoint inside = page.GetPosition() + tree.GetPosition() + wxPoint(tree.width / 2, tree.height - 4);
    EXPECT_EQ(wxColour(kind_background.GetRed(inside.x, inside.y),
                       kind_background.GetGreen(inside.x, inside.y),
                       kind_background.GetBlue(inside.x, inside.y)),
              colour);
}

TEST_F(ThemeTest, ListPageRectanglesHoldTheGridAndButton) {
    const wxRect page = Face(face_path::kListWindow);
    const wxRect grid = Face(face_path::kListGrid);
    const wxRect scan = Face(face_path::kScanButton);
    EXPECT_TRUE(wxRect(page.GetSize()).Contains(grid));
    EXPECT_GE(grid.width, 290 + 170 + 138);
    EXPECT_GT(grid.y, Face(face_path::kDescription2).y);
    EXPECT_GT(Face(face_path::kDescription2).y, Face(face_path::kDescription1).y);
    EXPECT_GT(scan.y, grid.GetBottom());
    EXPECT_LE(scan.y + Image(theme_image::kBigNormal).GetHeight(), page.height);
}

TEST_F(ThemeTest, IconsHaveTheSizesTheirUsersExpect) {
    for (const char* name : theme_image::kKindIcons) EXPECT_EQ(Image(name).GetSize(), wxSize(24, 24)) << name;
    EXPECT_EQ(Image(theme_image::kLock).GetSize(), wxSize(16, 16));
    EXPECT_EQ(Image(theme_image::kDelete).GetSize(), wxSize(16, 16));
    // A photo cell is 112 x 140 with the thumbnail at (6, 6) and the check
    // box 120 pixels down.
    const wxSize placeholder = Image(theme_image::kUnloadPicture).GetSize();
    EXPECT_LE(placeholder.x, 112 - 12);
    EXPECT_LE(placeholder.y, 120 - 6);
    // The title bar buttons are as high as the title strip.
    const int strip = Face(face_path::kTitleWindow).height;
    for (const auto& set : {theme_image::kCloseButton, theme_image::kMinimizeButton,
                            theme_image::kSettingButton}) {
        for (const char* name : {set.normal, set.current, set.pressed}) {
            EXPECT_EQ(Image(name).GetHeight(), strip) << name;
        }
    }
}

}  // namespace

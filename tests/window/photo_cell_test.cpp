#include "window/base/vo_photo_check_cell_render.h"

#include "window/base/theme_colours.h"

#include "gui_test_helpers.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>

#include <memory>

namespace {

// Draws one cell of 112 x 140 into a bitmap and returns it as an image.
wxImage DrawCell(VoPhotoCheckCellRender& renderer, wxGrid& grid) {
    wxBitmap bitmap(112, 140);
    {
        wxMemoryDC dc(bitmap);
        wxGridCellAttr* attr = grid.GetOrCreateCellAttr(0, 0);
        renderer.Draw(grid, *attr, dc, wxRect(0, 0, 112, 140), 0, 0, false);
        attr->DecRef();
    }
    return bitmap.ConvertToImage();
}

// The same for a cell drawn from a look, as the thumbnail grids draw theirs.
wxImage DrawLook(const PhotoCellLook& look, wxGrid& grid) {
    wxBitmap bitmap(112, 140);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        wxGridCellAttr* attr = grid.GetOrCreateCellAttr(0, 0);
        VoPhotoCheckCellRender::DrawLook(look, grid, *attr, dc, wxRect(0, 0, 112, 140), false);
        attr->DecRef();
    }
    return bitmap.ConvertToImage();
}

bool Is(const wxImage& image, int x, int y, const wxColour& colour) {
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)) == colour;
}

bool IsBlue(const wxImage& image, int x, int y) {
    return image.GetBlue(x, y) > 200 && image.GetRed(x, y) < 60 && image.GetGreen(x, y) < 60;
}

}  // namespace

TEST(PhotoCellTest, ThumbnailCheckBoxAndFrame) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "cells");
    auto* grid = new wxGrid(frame, wxID_ANY);
    grid->CreateGrid(1, 1);
    wxImage red(100, 75);
    red.SetRGB(wxRect(0, 0, 100, 75), 230, 0, 0);
    const wxBitmap thumbnail(red);

    VoPhotoCheckCellRender renderer;  // an empty caption: nothing but box and picture
    renderer.SetThumbnail(&thumbnail);
    wxImage cell = DrawCell(renderer, *grid);
    EXPECT_EQ(cell.GetRed(6, 6), 230);  // the thumbnail at (6, 6)
    EXPECT_EQ(cell.GetRed(105, 80), 230);
    EXPECT_FALSE(IsBlue(cell, 1, 1));

    renderer.SetChecked(true);
    EXPECT_TRUE(renderer.IsChecked());
    cell = DrawCell(renderer, *grid);
    EXPECT_TRUE(IsBlue(cell, 1, 1));  // the checked frame
    EXPECT_TRUE(IsBlue(cell, 110, 138));

    // The check box sits 120 pixels down, 2 from the left.
    const wxSize box = VoPhotoCheckCellRender::CheckBoxSize(grid->GetGridWindow());
    EXPECT_GT(box.x, 0);
    bool drawn = false;
    for (int x = 2; x < 2 + box.x; ++x)
        for (int y = 120; y < 120 + box.y && y < 140; ++y)
            drawn = drawn || cell.GetRed(x, y) != cell.GetRed(60, 130);
    EXPECT_TRUE(drawn);

    // Centred (a list's check column): no frame when checked.
    renderer.SetCentred();
    cell = DrawCell(renderer, *grid);
    EXPECT_FALSE(IsBlue(cell, 1, 1));

    // The checked state travels with clones, which the grid makes.
    std::unique_ptr<wxGridCellRenderer, void (*)(wxGridCellRenderer*)> clone(
        renderer.Clone(), [](wxGridCellRenderer* r) { r->DecRef(); });
    EXPECT_TRUE(static_cast<VoPhotoCheckCellRender*>(clone.get())->IsChecked());
    frame->Destroy();
}

// A photo whose picture is still being made shows its place; a trashed one
// the deleted colour and the badge in its corner, over the picture too.
TEST(PhotoCellTest, LooksOfAPictureOnItsWayAndOfADeletedPhoto) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "looks");
    auto* grid = new wxGrid(frame, wxID_ANY);
    grid->CreateGrid(1, 1);
    wxImage red(100, 75);
    red.SetRGB(wxRect(0, 0, 100, 75), 230, 0, 0);
    const wxBitmap thumbnail(red);

    PhotoCellLook look;
    look.loading = true;
    wxImage cell = DrawLook(look, *grid);
    EXPECT_TRUE(Is(cell, 56, 56, theme_colour::kPictureLoading));
    EXPECT_TRUE(Is(cell, 56, 110, *wxWHITE)) << "below the picture's place";

    look.thumbnail = &thumbnail;  // come: the picture takes the place
    cell = DrawLook(look, *grid);
    EXPECT_EQ(cell.GetRed(56, 56), 230);
    EXPECT_TRUE(Is(cell, 56, 90, *wxWHITE));

    look.deleted = true;
    cell = DrawLook(look, *grid);
    EXPECT_TRUE(Is(cell, 56, 110, theme_colour::kDeletedBackground));
    // The badge: a round mark near the top right corner, over the picture.
    EXPECT_TRUE(Is(cell, 112 - 9 - 4 - 5, 9 + 4, theme_colour::kDeletedMark));
    frame->Destroy();
}

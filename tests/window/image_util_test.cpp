#include "window/base/image_util.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

namespace {

wxColour PixelOf(const wxImage& image, int x, int y) {
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

// Every column of the image has its own colour, so positions can be read back.
wxColour ColumnColour(int x) { return wxColour(10 + x * 5, 200 - x * 3, (x * 37) % 256); }

wxImage StripedImage(int width, int height) {
    wxImage image(width, height);
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y) {
            const wxColour colour = ColumnColour(x);
            image.SetRGB(x, y, colour.Red(), colour.Green(), colour.Blue());
        }
    }
    return image;
}

wxBitmap Filled(int width, int height, const wxColour& colour) {
    wxBitmap bitmap(width, height, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(colour));
    dc.Clear();
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

TEST(CropBitmapTest, KeepsPixelsAndMaskOfTheRectangle) {
    // 40 x 20 with a mask colour in columns 11 and 13.
    wxImage source = StripedImage(40, 20);
    const wxColour mask_colour(255, 0, 255);
    for (int y = 0; y < 20; ++y) {
        source.SetRGB(11, y, 255, 0, 255);
        source.SetRGB(13, y, 255, 0, 255);
    }
    source.SetMaskColour(255, 0, 255);

    const wxBitmap crop = ImageUtil::CropBitmap(wxBitmap(source), 10, 0, 5, 20);
    ASSERT_TRUE(crop.IsOk());
    EXPECT_EQ(crop.GetSize(), wxSize(5, 20));
    const wxImage result = crop.ConvertToImage();
    for (int y : {0, 19}) {
        EXPECT_EQ(PixelOf(result, 0, y), ColumnColour(10));
        EXPECT_EQ(PixelOf(result, 2, y), ColumnColour(12));
        EXPECT_EQ(PixelOf(result, 4, y), ColumnColour(14));
        EXPECT_TRUE(result.IsTransparent(1, y));
        EXPECT_TRUE(result.IsTransparent(3, y));
        EXPECT_FALSE(result.IsTransparent(2, y));
    }
}

TEST(CropBitmapTest, KeepsTransparencyOfAnAlphaImage) {
    wxImage source = StripedImage(8, 4);
    source.SetAlpha();
    for (int x = 0; x < 8; ++x) {
        for (int y = 0; y < 4; ++y) source.SetAlpha(x, y, x < 4 ? 0 : 255);
    }
    const wxImage result = ImageUtil::CropBitmap(wxBitmap(source), 2, 1, 4, 2).ConvertToImage();
    ASSERT_TRUE(result.HasAlpha());
    EXPECT_EQ(result.GetAlpha(0, 0), 0);
    EXPECT_EQ(result.GetAlpha(1, 1), 0);
    EXPECT_EQ(result.GetAlpha(2, 0), 255);
    EXPECT_EQ(PixelOf(result, 3, 1), ColumnColour(5));
}

TEST(CropBitmapTest, RectangleWithoutAreaGivesNoBitmap) {
    const wxBitmap source(StripedImage(10, 10));
    EXPECT_FALSE(ImageUtil::CropBitmap(source, 0, 0, 0, 5).IsOk());
    EXPECT_FALSE(ImageUtil::CropBitmap(source, 0, 0, 5, 0).IsOk());
    EXPECT_FALSE(ImageUtil::CropBitmap(source, 0, 0, -3, 5).IsOk());
    EXPECT_FALSE(ImageUtil::CropBitmap(wxNullBitmap, 0, 0, 5, 5).IsOk());
}

TEST(CropBitmapTest, PartOutsideTheSourceComesOutBlack) {
    const wxBitmap source(StripedImage(10, 10));
    const wxBitmap crop = ImageUtil::CropBitmap(source, 7, 8, 6, 4);
    ASSERT_TRUE(crop.IsOk());
    EXPECT_EQ(crop.GetSize(), wxSize(6, 4));
    const wxImage result = crop.ConvertToImage();
    EXPECT_EQ(PixelOf(result, 0, 0), ColumnColour(7));
    EXPECT_EQ(PixelOf(result, 2, 1), ColumnColour(9));
    EXPECT_EQ(PixelOf(result, 3, 0), *wxBLACK);  // right of the source
    EXPECT_EQ(PixelOf(result, 0, 2), *wxBLACK);  // below it
}

TEST(CropBitmapTest, HeapCropIsAnIndependentCopy) {
    wxBitmap source(StripedImage(10, 10));
    std::unique_ptr<wxBitmap> crop = ImageUtil::NewCroppedBitmap(source, 0, 0, 10, 10);
    ASSERT_TRUE(crop && crop->IsOk());
    {
        wxMemoryDC dc(source);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
    }
    EXPECT_EQ(PixelOf(crop->ConvertToImage(), 4, 4), ColumnColour(4));
}

TEST(TileBitmapTest, ThreePixelTileOverTenPixelsCopiesAtZeroThreeSixNine) {
    wxBitmap destination = Filled(10, 5, *wxWHITE);
    ImageUtil::TileBitmap(destination, wxBitmap(StripedImage(3, 2)));
    const wxImage result = destination.ConvertToImage();
    for (int x = 0; x < 10; ++x) {
        for (int y = 0; y < 5; ++y) {
            EXPECT_EQ(PixelOf(result, x, y), ColumnColour(x % 3)) << x << "," << y;
        }
    }
}

TEST(TileBitmapTest, MaskedTilePixelsLeaveTheDestinationAlone) {
    wxImage tile = StripedImage(4, 4);
    for (int y = 0; y < 4; ++y) tile.SetRGB(1, y, 255, 0, 255);
    tile.SetMaskColour(255, 0, 255);
    wxBitmap destination = Filled(9, 6, wxColour(1, 2, 3));
    ImageUtil::TileBitmap(destination, wxBitmap(tile));
    const wxImage result = destination.ConvertToImage();
    for (int y : {0, 5}) {
        EXPECT_EQ(PixelOf(result, 0, y), ColumnColour(0));
        EXPECT_EQ(PixelOf(result, 1, y), wxColour(1, 2, 3));
        EXPECT_EQ(PixelOf(result, 5, y), wxColour(1, 2, 3));
        EXPECT_EQ(PixelOf(result, 8, y), ColumnColour(0));
    }
}

TEST(TileBitmapTest, InvalidBitmapsChangeNothing) {
    wxBitmap destination = Filled(4, 4, wxColour(9, 9, 9));
    ImageUtil::TileBitmap(destination, wxNullBitmap);
    EXPECT_EQ(PixelOf(destination.ConvertToImage(), 2, 2), wxColour(9, 9, 9));
    wxBitmap nothing;
    ImageUtil::TileBitmap(nothing, Filled(2, 2, *wxRED));
    EXPECT_FALSE(nothing.IsOk());
}

TEST(TransparentBitmapTest, EveryPixelIsFullyTransparent) {
    const wxImage image = ImageUtil::TransparentBitmap(7, 3).ConvertToImage();
    ASSERT_TRUE(image.HasAlpha());
    for (int x = 0; x < 7; ++x) {
        for (int y = 0; y < 3; ++y) EXPECT_EQ(image.GetAlpha(x, y), 0);
    }
    EXPECT_FALSE(ImageUtil::TransparentBitmap(0, 3).IsOk());
}

}  // namespace

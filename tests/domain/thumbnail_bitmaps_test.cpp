#include "domain/domain_ib.h"

#include <gtest/gtest.h>
#include <wx/bitmap.h>

TEST(ThumbnailBitmapsTest, TheGuiThreadMakesBitmapsAndThePlaceholderStandsInForFailures) {
    RecordList photos;
    for (int i = 0; i < 4; ++i) {
        auto photo = std::make_unique<Photo>();
        if (i != 2) photo->thumbnail_image = wxImage(100, 75);  // photo 2 could not be read
        photos.push_back(std::move(photo));
    }
    const wxBitmap placeholder(wxImage(64, 64));
    DomainIB::MakeThumbnailBitmaps(photos, 1, 2, placeholder);

    auto photo = [&](int i) -> Photo& { return static_cast<Photo&>(*photos[static_cast<size_t>(i)]); };
    EXPECT_EQ(photo(0).thumbnail, nullptr);  // outside the batch
    ASSERT_NE(photo(1).thumbnail, nullptr);
    EXPECT_EQ(photo(1).thumbnail->GetSize(), wxSize(100, 75));
    EXPECT_FALSE(photo(1).thumbnail_image.IsOk());  // the image is not kept twice
    ASSERT_NE(photo(2).thumbnail, nullptr);
    EXPECT_EQ(photo(2).thumbnail->GetSize(), wxSize(64, 64));
    EXPECT_EQ(photo(3).thumbnail, nullptr);

    // A range past the end is cut to the photos that exist.
    DomainIB::MakeThumbnailBitmaps(photos, 3, 9, placeholder);
    EXPECT_NE(photo(3).thumbnail, nullptr);
}

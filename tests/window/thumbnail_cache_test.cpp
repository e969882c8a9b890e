#include "window/content/thumbnail_cache.h"

#include <gtest/gtest.h>
#include <wx/image.h>

#include <algorithm>
#include <vector>

namespace {

// 100 x 75 pixels: 30,000 bytes in the cache's count.
wxBitmap Thumbnail() { return wxBitmap(wxImage(100, 75)); }
constexpr size_t kThumbnailBytes = 100 * 75 * 4;

}  // namespace

// The limit holds ten thumbnails. Keys are rows; the view is row 0, so a
// key's distance is the key itself.
TEST(ThumbnailCacheTest, StaysUnderItsLimitDroppingTheFarthestFirst) {
    ThumbnailCache cache(10 * kThumbnailBytes);
    const ThumbnailCache::Distance distance = [](ThumbnailCache::Key key) { return static_cast<int>(key); };
    std::vector<ThumbnailCache::Key> dropped;
    for (ThumbnailCache::Key key = 0; key < 10; ++key) cache.Put(key, Thumbnail(), distance, &dropped);
    EXPECT_TRUE(dropped.empty());
    EXPECT_EQ(cache.bytes(), 10 * kThumbnailBytes);

    // One more: the farthest go, with room to spare for the next ones.
    cache.Put(20, Thumbnail(), distance, &dropped);
    EXPECT_LE(cache.bytes(), cache.limit());
    EXPECT_EQ(cache.peak_bytes(), 10 * kThumbnailBytes);
    ASSERT_FALSE(dropped.empty());
    EXPECT_EQ(dropped.front(), 9u);
    EXPECT_TRUE(cache.Has(20));
    EXPECT_TRUE(cache.Has(0));
    for (ThumbnailCache::Key key : dropped) EXPECT_FALSE(cache.Has(key));
    EXPECT_TRUE(std::is_sorted(dropped.rbegin(), dropped.rend())) << "farthest first";

    cache.Clear();
    EXPECT_EQ(cache.bytes(), 0u);
    EXPECT_EQ(cache.size(), 0u);
}

TEST(ThumbnailCacheTest, AmongEqualsTheLeastRecentlyUsedGoesAndAPictureInViewNever) {
    ThumbnailCache cache(4 * kThumbnailBytes);
    // Keys 0 and 1 are in view; 2, 3 and 4 are one row away.
    const ThumbnailCache::Distance distance = [](ThumbnailCache::Key key) { return key < 2 ? 0 : 1; };
    std::vector<ThumbnailCache::Key> dropped;
    for (ThumbnailCache::Key key : {0, 1, 2, 3}) cache.Put(key, Thumbnail(), distance, &dropped);
    ASSERT_NE(cache.Find(2), nullptr);  // drawn again: 3 is now the least recently used
    cache.Put(4, Thumbnail(), distance, &dropped);
    ASSERT_FALSE(dropped.empty());
    EXPECT_EQ(dropped.front(), 3u);
    EXPECT_TRUE(cache.Has(0) && cache.Has(1));

    // With only pictures in view, the cache goes over its limit rather than
    // drop one of them (they would be made again at once).
    ThumbnailCache small(kThumbnailBytes);
    const ThumbnailCache::Distance in_view = [](ThumbnailCache::Key) { return 0; };
    small.Put(0, Thumbnail(), in_view, nullptr);
    small.Put(1, Thumbnail(), in_view, nullptr);
    EXPECT_TRUE(small.Has(0) && small.Has(1));
}

// The bitmaps of the thumbnail grids, kept within a limit of memory: to make
// room, the pictures farthest from the rows in view go first, the least
// recently drawn among equals, and a picture in view never goes. A picture
// that went is made again when its cell comes back into view.
#ifndef QUILLORY_WINDOW_CONTENT_THUMBNAIL_CACHE_H
#define QUILLORY_WINDOW_CONTENT_THUMBNAIL_CACHE_H

#include <wx/bitmap.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

class ThumbnailCache {
public:
    using Key = std::uint64_t;
    // How far the picture of a key is from the rows in view; 0 in view.
    using Distance = std::function<int(Key)>;

    // Some thousand thumbnails of 100 x 100: dozens of screens around the
    // one in view, far below what ten thousand photos would take.
    static constexpr std::size_t kDefaultLimit = std::size_t{48} << 20;

    explicit ThumbnailCache(std::size_t limit = kDefaultLimit) : limit_(limit) {}

    // The bitmap of the key, now counted as used; null when not kept.
    const wxBitmap* Find(Key key);
    bool Has(Key key) const { return entries_.count(key) != 0; }
    // Keeps the bitmap under the key after making room for it; the keys
    // whose bitmaps went to make room are appended to `dropped`.
    void Put(Key key, const wxBitmap& bitmap, const Distance& distance, std::vector<Key>* dropped);
    void Clear();

    // What a bitmap takes, as the toolkit keeps it: four bytes a pixel.
    static std::size_t BytesOf(const wxBitmap& bitmap);

    std::size_t bytes() const { return bytes_; }
    // The most it held since made, or since ResetPeak.
    std::size_t peak_bytes() const { return peak_bytes_; }
    void ResetPeak() { peak_bytes_ = bytes_; }
    std::size_t size() const { return entries_.size(); }
    std::size_t limit() const { return limit_; }
    // For tests and the benchmark: another limit, for what comes next.
    void SetLimit(std::size_t limit) { limit_ = limit; }

private:
    struct Entry {
        wxBitmap bitmap;
        std::size_t bytes = 0;
        std::uint64_t used = 0;  // the use count when last found or put
    };

    // Drops pictures out of view, farthest first, until `needed` more bytes
    // fit under the limit, and then some: room for the next few pictures
    // without sorting again for each.
    void MakeRoom(std::size_t needed, const Distance& distance, std::vector<Key>* dropped);

    std::unordered_map<Key, Entry> entries_;
    std::size_t limit_;
    std::size_t bytes_ = 0;
    std::size_t peak_bytes_ = 0;
    std::uint64_t uses_ = 0;
};

#endif

// The thumbnails of the photo grids of one backup: made on a ThumbnailPool in
// the order of the rows the user looks at (thumbnail_order.h), handed to the
// GUI thread as images one by one, kept as bitmaps in a ThumbnailCache whose
// limit bounds their memory however many photos a kind holds.
#ifndef QUILLORY_WINDOW_CONTENT_PHOTO_THUMBNAILS_H
#define QUILLORY_WINDOW_CONTENT_PHOTO_THUMBNAILS_H

#include "domain/thumbnail_pool.h"
#include "window/content/thumbnail_cache.h"
#include "window/content/thumbnail_order.h"

#include <wx/bitmap.h>
#include <wx/event.h>
#include <wx/image.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>

class PhotoCells;
struct BackupEntry;

// The payload of kNotifyPhotoThumbnail: the picture asked for under `id`;
// none, or an invalid image, when the photo has none to show.
struct PhotoThumbnailResult {
    ThumbnailPool::Id id = 0;
    std::unique_ptr<wxImage> image;
};

class PhotoThumbnails {
public:
    // The pictures go to `target` as kNotifyPhotoThumbnail notifications,
    // which it hands to Receive.
    explicit PhotoThumbnails(wxEvtHandler* target) : target_(target) {}
    // Waits for the pictures being made; the queued ones are dropped.
    ~PhotoThumbnails();
    PhotoThumbnails(const PhotoThumbnails&) = delete;
    PhotoThumbnails& operator=(const PhotoThumbnails&) = delete;

    // Forgets every picture made or asked for, as the page leaves a backup
    // or shows another: pictures still on their way are ignored.
    void Reset(const BackupEntry* entry);
    // The user looks at `view` of a grid: its pictures are asked for, the
    // rows in view first, and those asked for before that are no longer
    // near are given up.
    void Look(PhotoCells& cells, RowsInView view);
    // Takes the picture of one notification. False when it belongs to
    // pictures forgotten since; else the kind and record it is for.
    bool Receive(const wxThreadEvent& event, int* code, int* index);
    // The waits for pictures being made end; nothing is asked for any more
    // (the window is closing).
    void Stop();

    // The bitmap of a kind's photo; null until it is made, and when the
    // photo has none (IsFailed).
    const wxBitmap* Bitmap(int code, int index);
    bool IsFailed(int code, int index) const;
    // Whether pictures asked for are still being made.
    bool busy() const { return !pending_.empty(); }

    ThumbnailCache& cache() { return cache_; }
    // How many pictures were made since the last Reset, for tests and the
    // benchmark.
    int made() const { return made_; }

private:
    ThumbnailPool::Id IdOf(int code, int index) const;
    // How far the picture of an id is from the rows in view.
    int Distance(ThumbnailPool::Id id) const;

    wxEvtHandler* const target_;
    const BackupEntry* entry_ = nullptr;
    // Part of every id: a picture of before the last Reset is known by it.
    std::uint32_t generation_ = 0;
    std::unique_ptr<ThumbnailPool> pool_;  // made when first needed
    bool stopped_ = false;
    ThumbnailCache cache_;
    std::unordered_set<ThumbnailPool::Id> failed_;
    // Asked for and not yet received: queued in the pool or being made.
    std::unordered_set<ThumbnailPool::Id> pending_;
    // The grid and rows last looked at.
    const PhotoCells* looked_ = nullptr;
    int looked_fill_ = 0;
    RowsInView view_;
    int made_ = 0;
};

#endif

#include "window/content/photo_thumbnails.h"

#include "domain/notification.h"
#include "domain/domain_ib.h"
#include "window/content/kind_columns.h"
#include "window/content/photo_cells.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace {

// An id holds the generation, the kind and the record index.
static_assert(sizeof(ThumbnailPool::Id) >= 8, "ids hold 64 bits");
constexpr int kIndexBits = 32;
constexpr int kCodeBits = 8;
constexpr ThumbnailPool::Id kIndexMask = (ThumbnailPool::Id{1} << kIndexBits) - 1;
constexpr ThumbnailPool::Id kCodeMask = (ThumbnailPool::Id{1} << kCodeBits) - 1;
// The bits left for the generation: one that comes round again is long
// forgotten.
constexpr std::uint32_t kGenerationMask = 0xFFFFFF;

std::uint32_t GenerationOf(ThumbnailPool::Id id) {
    return static_cast<std::uint32_t>(id >> (kIndexBits + kCodeBits));
}
int CodeOf(ThumbnailPool::Id id) { return static_cast<int>((id >> kIndexBits) & kCodeMask); }
int IndexOf(ThumbnailPool::Id id) { return static_cast<int>(id & kIndexMask); }

// How many screens around the one in view are made ahead of a scroll.
constexpr int kNearbyScreens = 2;

}  // namespace

PhotoThumbnails::~PhotoThumbnails() { Stop(); }

ThumbnailPool::Id PhotoThumbnails::IdOf(int code, int index) const {
    const ThumbnailPool::Id generation = generation_ & kGenerationMask;
    return (generation << (kIndexBits + kCodeBits)) |
           ((static_cast<ThumbnailPool::Id>(code) & kCodeMask) << kIndexBits) |
           (static_cast<ThumbnailPool::Id>(index) & kIndexMask);
}

void PhotoThumbnails::Reset(const BackupEntry* entry) {
    if (pool_) pool_->CancelAll();
    entry_ = entry;
    ++generation_;
    cache_.Clear();
    failed_.clear();
    pending_.clear();
    looked_ = nullptr;
    view_ = RowsInView();
    made_ = 0;
}

void PhotoThumbnails::Stop() {
    stopped_ = true;
    pending_.clear();
    pool_.reset();  // waits for the pictures being made
}

void PhotoThumbnails::Look(PhotoCells& cells, RowsInView view) {
    // Every repaint looks: only a scroll, another kind or other cells change
    // what is wanted.
    const bool same = looked_ == &cells && view_ == view && looked_fill_ == cells.fill();
    looked_ = &cells;
    view_ = view;
    looked_fill_ = cells.fill();
    if (same || stopped_ || !cells.photos()) return;
    if (!pool_) {
        wxEvtHandler* target = target_;
        pool_ = std::make_unique<ThumbnailPool>([target](ThumbnailPool::Id id, std::unique_ptr<wxImage> image) {
            // The image goes whole, never shared: wx counts an image's
            // references without a lock.
            auto result = std::make_shared<PhotoThumbnailResult>();
            result->id = id;
            result->image = std::move(image);
            PostNotificationCarrying(target, kNotifyPhotoThumbnail, std::move(result));
        });
    }
    const int per_screen = std::max(1, view.end - view.first);
    const std::vector<WantedCell> wanted =
        WantedCells(cells.count(), kPhotosPerRow, view, kNearbyScreens * per_screen);
    std::unordered_set<ThumbnailPool::Id> still_wanted;
    for (const WantedCell& want : wanted) {
        const Photo* photo = cells.PhotoAt(want.cell);
        if (!photo) continue;
        const int index = cells.shown()[static_cast<size_t>(want.cell)];
        const ThumbnailPool::Id id = IdOf(cells.code(), index);
        if (cache_.Has(id) || failed_.count(id)) continue;
        still_wanted.insert(id);
        // Asked for again in the new order; one being made goes on.
        if (pending_.count(id)) {
            pool_->Prioritise(id, want.priority);
            continue;
        }
        pending_.insert(id);
        pool_->Add(id, [entry = entry_, file_name = photo->file_name, path = photo->path] {
            return DomainIB::LoadBackupThumbnail(entry, file_name, path, &DomainIB::FitThumbnailSize);
        }, want.priority);
    }
    // Those scrolled away from are given up, unless already being made.
    for (auto id = pending_.begin(); id != pending_.end();) {
        if (!still_wanted.count(*id) && pool_->Cancel(*id)) {
            id = pending_.erase(id);
        } else {
            ++id;
        }
    }
}

bool PhotoThumbnails::Receive(const wxThreadEvent& event, int* code, int* index) {
    const auto result = event.GetPayload<std::shared_ptr<PhotoThumbnailResult>>();
    if (!result || GenerationOf(result->id) != (generation_ & kGenerationMask) || stopped_) return false;
    pending_.erase(result->id);
    ++made_;
    if (result->image && result->image->IsOk()) {
        // Bitmaps are made here, on the GUI thread.
        cache_.Put(result->id, wxBitmap(*result->image),
                   [this](ThumbnailCache::Key key) { return Distance(key); }, nullptr);
    } else {
        failed_.insert(result->id);
    }
    *code = CodeOf(result->id);
    *index = IndexOf(result->id);
    return true;
}

const wxBitmap* PhotoThumbnails::Bitmap(int code, int index) { return cache_.Find(IdOf(code, index)); }

bool PhotoThumbnails::IsFailed(int code, int index) const { return failed_.count(IdOf(code, index)) != 0; }

int PhotoThumbnails::Distance(ThumbnailPool::Id id) const {
    // Another kind's pictures are the farthest of all.
    if (!looked_ || CodeOf(id) != looked_->code()) return INT_MAX;
    const int cell = looked_->CellOf(IndexOf(id));
    return cell < 0 ? INT_MAX : RowsFromView(cell, kPhotosPerRow, view_);
}

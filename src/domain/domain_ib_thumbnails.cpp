#include "domain/domain_ib.h"

#include "domain/notification.h"
#include "domain/task_group.h"
#include "domain/thumbnail_image.h"
#include "domain/thumbnail_inbox.h"
#include "domain/thumbnail_pool.h"

#include <wx/log.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

constexpr int kThumbnailBox = 100;
constexpr size_t kBatchSize = 20;
// Finished photos in record order wait for more to join their batch, but
// not for long: they go once none has come in for kQuietGap (photos that
// take a core tens of milliseconds come alone, or one per core within a
// millisecond or two), and at the latest after kLongestHold (cheap photos,
// a thousand a second from EXIF thumbnails, go in runs of about a frame).
constexpr std::chrono::milliseconds kQuietGap{2};
constexpr std::chrono::milliseconds kLongestHold{16};
// How long the task waits for images before it looks for a stop request.
constexpr std::chrono::milliseconds kStopPoll{10};

// How long the task may wait for more photos before the run it holds goes.
std::chrono::milliseconds HoldLeft(Clock::time_point held_since, Clock::time_point last_arrival) {
    const auto left = std::min(held_since + kLongestHold, last_arrival + kQuietGap) - Clock::now();
    // Rounded up: a wait of nothing would only spin until the time is up.
    return std::clamp(std::chrono::ceil<std::chrono::milliseconds>(left),
                      std::chrono::milliseconds(0), kStopPoll);
}

// Queues photos first..end-1 in batches of at most kBatchSize.
void PostBatches(const TaskParam& param, size_t first, size_t end) {
    for (size_t from = first; from < end; from += kBatchSize) {
        const size_t last = std::min(end, from + kBatchSize) - 1;
        PostNotificationCarrying(param.target, kNotifyThumbnailBatch,
                                 ThumbnailBatch{param.grid, param.records, static_cast<int>(from),
                                                static_cast<int>(last)});
    }
}

// Decodes the photos' thumbnails on every core and queues them to the grid,
// which shows them in record order, batch after batch: images finished out
// of order wait here until the ones before them are in. False when stopped.
bool DecodeInRecordOrder(const TaskParam& param) {
    RecordList* photos = param.records;
    const size_t count = photos ? photos->size() : 0;
    const BackupEntry* entry = param.device ? param.device->entry : nullptr;
    ThumbnailInbox inbox;
    // After the inbox: the pool's workers are gone before it is.
    ThumbnailPool pool(inbox.Receiver(), 0, TaskGroup::StopFlag());
    for (size_t j = 0; j < count; ++j) {
        const auto& photo = static_cast<const Photo&>(*(*photos)[j]);
        pool.Add(j, [entry, name = photo.file_name, path = photo.path] {
            return DomainIB::LoadBackupThumbnail(entry, name, path, &DomainIB::FitThumbnailSize);
        });
    }
    std::vector<bool> finished(count, false);
    size_t in_order = 0, posted = 0;
    Clock::time_point held_since, last_arrival;
    std::vector<ThumbnailInbox::Delivery> arrived;
    while (posted < count) {
        if (TaskGroup::StopRequested()) return false;  // the window is closing
        inbox.Take(&arrived, in_order > posted ? HoldLeft(held_since, last_arrival) : kStopPoll);
        const Clock::time_point now = Clock::now();
        if (!arrived.empty()) last_arrival = now;
        for (ThumbnailInbox::Delivery& delivery : arrived) {
            static_cast<Photo&>(*(*photos)[delivery.first]).thumbnail_image = *delivery.second;
            finished[delivery.first] = true;
        }
        // The inbox's copies go on this thread, before the grid can see the
        // photos' images: wxImage's count of references is not atomic.
        arrived.clear();
        if (in_order == posted) held_since = now;  // a new run, if any, starts its wait now
        while (in_order < count && finished[in_order]) ++in_order;
        if (in_order - posted >= kBatchSize || in_order == count ||
            (in_order > posted &&
             (now - held_since >= kLongestHold || now - last_arrival >= kQuietGap))) {
            PostBatches(param, posted, in_order);
            posted = in_order;
        }
    }
    return true;
}

}  // namespace

wxImage DomainIB::LoadBackupThumbnail(const BackupEntry* entry, const wxString& file_name,
                                      const wxString& path, wxSize (*fit)(int, int)) {
    wxLogNull quiet;  // an unreadable picture gets a placeholder, silently
    if (!ThumbnailImage::IsWorthOpening(file_name, path)) return wxImage();
    return ThumbnailImage::Load(OpenBackupFile(entry, path), fit);
}

wxSize DomainIB::FitThumbnailSize(int width, int height) {
    if (width <= 0 || height <= 0) return wxSize(0, 0);
    if (height < kThumbnailBox) {
        // Too small for the integer rule below (it would divide by zero):
        // keep the ratio, bring the longer side down to the box, never enlarge.
        if (width <= kThumbnailBox) return wxSize(width, height);
        return wxSize(kThumbnailBox, std::max(1, height * kThumbnailBox / width));
    }
    const int hh = height / kThumbnailBox;
    const int hw = width / kThumbnailBox;
    const int w = width / hh;
    if (w > kThumbnailBox) return wxSize(kThumbnailBox, height / hw);
    return wxSize(w, kThumbnailBox);
}

void DomainIB::LoadThumbnails(void* user_data) {
    std::unique_ptr<TaskParam> param(static_cast<TaskParam*>(user_data));
    // The notice comes once the pool's threads have ended.
    if (DecodeInRecordOrder(*param)) PostNotification(param->target, kNotifyThumbnailsDone);
}

void DomainIB::MakeThumbnailBitmaps(RecordList& photos, int first, int last,
                                    const wxBitmap& placeholder) {
    const int end = std::min(last, static_cast<int>(photos.size()) - 1);
    for (int i = std::max(first, 0); i <= end; ++i) {
        auto* photo = static_cast<Photo*>(photos[static_cast<size_t>(i)].get());
        if (photo->thumbnail_image.IsOk()) {
            photo->thumbnail = std::make_unique<wxBitmap>(photo->thumbnail_image);
            photo->thumbnail_image = wxImage();  // the bitmap holds the pixels now
        } else {
            photo->thumbnail = std::make_unique<wxBitmap>(placeholder);
        }
    }
}

#include "domain/attachment_thumbnails.h"

#include "domain/domain_ib.h"
#include "domain/notification.h"
#include "domain/task_group.h"
#include "domain/thumbnail_inbox.h"
#include "domain/thumbnail_pool.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

// How long the task waits for images before it looks again whether it is
// still wanted.
constexpr std::chrono::milliseconds kStopPoll{10};

// Whether the window is closing, or another conversation took this one's place.
bool NoLongerWanted(const AttachmentThumbnailJob& job) {
    return TaskGroup::StopRequested() || (job.shown && *job.shown != job.generation);
}

}  // namespace

wxSize AttachmentThumbnails::Fit(int width, int height) {
    if (width <= 0 || height <= 0) return wxSize(0, 0);
    if (width <= kBoxWidth && height <= kBoxHeight) return wxSize(width, height);
    // Products in 64 bits: a header may declare any size.
    const std::int64_t w = width, h = height;
    if (w * kBoxHeight >= h * kBoxWidth)
        return wxSize(kBoxWidth, static_cast<int>(std::max<std::int64_t>(1, h * kBoxWidth / w)));
    return wxSize(static_cast<int>(std::max<std::int64_t>(1, w * kBoxHeight / h)), kBoxHeight);
}

void AttachmentThumbnails::Load(void* user_data) {
    std::unique_ptr<AttachmentThumbnailJob> job(static_cast<AttachmentThumbnailJob*>(user_data));
    if (!job) return;
    const std::vector<AttachmentThumbnailRequest>& requests = job->requests;
    ThumbnailInbox inbox;
    // After the inbox: the pool's workers are gone before it is.
    ThumbnailPool pool(inbox.Receiver(), 0, TaskGroup::StopFlag());
    // Added in the view's order, so decoded in it: what is on screen first.
    for (size_t i = 0; i < requests.size(); ++i) {
        pool.Add(i, [entry = job->entry, name = requests[i].file_name, path = requests[i].path] {
            return DomainIB::LoadBackupThumbnail(entry, name, path, &Fit);
        });
    }
    // The view places each image by its slot: they go as they are finished.
    size_t delivered = 0;
    std::vector<ThumbnailInbox::Delivery> arrived;
    while (delivered < requests.size()) {
        if (NoLongerWanted(*job)) return;
        arrived.clear();
        if (!inbox.Take(&arrived, kStopPoll)) continue;
        auto batch = std::make_shared<AttachmentThumbnailBatch>();
        batch->generation = job->generation;
        for (ThumbnailInbox::Delivery& delivery : arrived)
            batch->images.emplace_back(requests[delivery.first].slot, *delivery.second);
        // The inbox's copies go on this thread, before the view sees the batch.
        delivered += arrived.size();
        arrived.clear();
        PostNotificationCarrying(job->target, kNotifyAttachmentThumbnails, std::move(batch));
    }
}

#include "domain/attachment_thumbnails.h"

#include "domain/domain_ib.h"
#include "domain/notification.h"
#include "domain/task_group.h"
#include "domain/thumbnail_image.h"

#include <wx/log.h>

#include <algorithm>
#include <cstdint>

namespace {

// Small enough that the first screen shows as soon as its pictures are read.
constexpr size_t kBatchSize = 4;

void Post(const AttachmentThumbnailJob& job, AttachmentThumbnailBatch& batch) {
    if (batch.images.empty()) return;
    PostNotificationCarrying(job.target, kNotifyAttachmentThumbnails,
                             std::make_shared<AttachmentThumbnailBatch>(std::move(batch)));
    batch = AttachmentThumbnailBatch{job.generation, {}};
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
    AttachmentThumbnailBatch batch{job->generation, {}};
    for (const AttachmentThumbnailRequest& request : job->requests) {
        // The window is closing, or another conversation took this one's place.
        if (TaskGroup::StopRequested() || (job->shown && *job->shown != job->generation)) return;
        wxImage image;
        {
            wxLogNull quiet;  // an unreadable picture gets a chip, silently
            if (ThumbnailImage::IsWorthOpening(request.file_name, request.path))
                image = ThumbnailImage::Load(DomainIB::OpenBackupFile(job->entry, request.path), &Fit);
        }
        batch.images.emplace_back(request.slot, std::move(image));
        if (batch.images.size() == kBatchSize) Post(*job, batch);
    }
    Post(*job, batch);
}

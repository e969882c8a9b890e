#include "domain/domain_ib.h"

#include "domain/notification.h"
#include "domain/task_group.h"
#include "domain/thumbnail_image.h"

#include <wx/log.h>

#include <algorithm>

namespace {
constexpr int kThumbnailBox = 100;
constexpr int kBatchSize = 20;

void PostBatch(const TaskParam& param, int first, int last) {
    PostNotificationWith(param.target, kNotifyThumbnailBatch,
                         new ThumbnailBatch{param.grid, param.records, first, last});
}
}  // namespace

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
    RecordList* photos = param->records;
    const int count = photos ? static_cast<int>(photos->size()) : 0;
    int since_batch = 0;
    for (int j = 0; j < count; ++j) {
        if (TaskGroup::StopRequested()) return;  // the window is closing
        auto* photo = static_cast<Photo*>((*photos)[static_cast<size_t>(j)].get());
        {
            wxLogNull quiet;  // an unreadable photo gets the placeholder, silently
            const BackupEntry* entry = param->device ? param->device->entry : nullptr;
            if (ThumbnailImage::IsWorthOpening(photo->file_name, photo->path)) {
                photo->thumbnail_image =
                    ThumbnailImage::Load(OpenBackupFile(entry, photo->path), &DomainIB::FitThumbnailSize);
            }
        }
        if (++since_batch == kBatchSize) {
            PostBatch(*param, j - kBatchSize + 1, j);
            since_batch = 0;
        }
    }
    if (since_batch > 0) PostBatch(*param, count - since_batch, count - 1);
    PostNotification(param->target, kNotifyThumbnailsDone);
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

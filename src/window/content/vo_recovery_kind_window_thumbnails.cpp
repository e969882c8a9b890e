// Thumbnail grids filled batch by batch as the thumbnail task reports.
#include "window/content/vo_recovery_kind_window.h"

#include "domain/deleted_records.h"
#include "domain/domain_ib.h"
#include "domain/tracked_delete.h"
#include "window/base/ri_grid.h"
#include "window/base/vo_photo_check_cell_render.h"
#include "window/content/kind_columns.h"

#include <wx/checkbox.h>
#include <wx/thread.h>

#include <algorithm>

void VoRecoveryKindWindow::RequestThumbnails(RecordList* records) {
    const bool loaded_before = records && !records->empty() &&
                               static_cast<const Photo&>(*records->front()).thumbnail;
    if (loaded_before) {
        RefillThumbnails(current_grid_, *records);
        return;
    }
    // The batches fill the grid under the filter of when it was asked for.
    FilledDeletedOnly(current_grid_) = deleted_only_->IsChecked();
    TaskStarted();
    auto* param = new TaskParam;
    param->device = device_;
    param->target = GetEventHandler();
    param->grid = current_grid_;
    param->records = records;
    if (!StartTask(param, &DomainIB::LoadThumbnails)) {
        delete param;
        TaskFinished();
    }
}

void VoRecoveryKindWindow::OnThumbnailBatch(wxThreadEvent& event) {
    auto* batch = event.GetPayload<ThumbnailBatch*>();
    if (batch && batch->records && batch->first <= batch->last) {
        // Bitmaps are made here, on the GUI thread, from the task's images.
        DomainIB::MakeThumbnailBitmaps(*batch->records, batch->first, batch->last, placeholder_);
        AddThumbnailRows(static_cast<RiGrid*>(batch->grid), *batch->records, batch->first,
                         batch->last);
    }
    NK_DELETE(batch);
}

void VoRecoveryKindWindow::AddThumbnailRows(RiGrid* grid, const RecordList& photos, int first,
                                            int last) {
    last = std::min(last, static_cast<int>(photos.size()) - 1);
    if (!grid || first > last) return;
    const int code = grid == camera_roll_grid_ ? kKindCameraRoll : kKindPhotos;
    // The filter may leave the last row part full: cells go on where the
    // shown ones end.
    std::vector<int>& cells = ShownOf(grid);
    const bool deleted_only = FilledDeletedOnly(grid);
    grid->BeginBatch();
    for (int index = first; index <= last; ++index) {
        const auto& photo = static_cast<const Photo&>(*photos[static_cast<size_t>(index)]);
        if (deleted_only && !HoldsDeleted(photo)) continue;
        const int at = static_cast<int>(cells.size());
        const int row = at / kPhotosPerRow;
        if (row >= grid->GetNumberRows()) grid->AppendRows(1);
        auto* cell = new VoPhotoCheckCellRender;
        cell->SetThumbnail(photo.thumbnail.get());
        cell->SetCaption(photo.file_name);
        cell->SetDeleted(photo.IsDeleted());
        cell->SetChecked(kept_checks_.IsChecked(code, index));
        grid->SetCellRenderer(row, at % kPhotosPerRow, cell);
        grid->SetCellValue(row, at % kPhotosPerRow, " ");
        cells.push_back(index);
    }
    grid->EndBatch();
}

void VoRecoveryKindWindow::RefillThumbnails(RiGrid* grid, const RecordList& photos) {
    grid->DeleteAllRows();
    ShownOf(grid).clear();
    FilledDeletedOnly(grid) = deleted_only_->IsChecked();
    // Thumbnails arrive in record order: the loaded ones are the first.
    int loaded = 0;
    while (loaded < static_cast<int>(photos.size()) &&
           static_cast<const Photo&>(*photos[static_cast<size_t>(loaded)]).thumbnail)
        ++loaded;
    AddThumbnailRows(grid, photos, 0, loaded - 1);
}

bool& VoRecoveryKindWindow::FilledDeletedOnly(const RiGrid* grid) {
    return grid == camera_roll_grid_ ? camera_roll_deleted_only_ : photos_deleted_only_;
}

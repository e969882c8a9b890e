// Thumbnail grids: every photo of the kind in its cell at once, its picture
// made when its row comes into view (or near it) and drawn when it comes.
#include "window/content/vo_recovery_kind_window.h"

#include "window/base/ri_grid.h"
#include "window/content/photo_thumbnails.h"

#include <wx/checkbox.h>
#include <wx/thread.h>

PhotoCells& VoRecoveryKindWindow::CellsOf(const RiGrid* grid) {
    return grid == camera_roll_grid_ ? camera_roll_cells_ : photos_cells_;
}

const PhotoCells& VoRecoveryKindWindow::photo_cells(int code) const {
    return code == kKindCameraRoll ? camera_roll_cells_ : photos_cells_;
}

void VoRecoveryKindWindow::FillThumbnails() {
    PhotoCells& cells = CellsOf(current_grid_);
    const bool deleted_only = deleted_only_->IsChecked();
    if (cells.photos() == current_records_ && cells.deleted_only() == deleted_only) return;
    cells.Fill(current_records_, deleted_only);
}

void VoRecoveryKindWindow::LookAtThumbnails() {
    if (!thumbnails_ || !current_grid_ || current_grid_ == item_grid_ || !current_grid_->IsShown()) return;
    PhotoCells& cells = CellsOf(current_grid_);
    thumbnails_->Look(cells, cells.Visible());
}

void VoRecoveryKindWindow::OnThumbnailGridPaint(wxPaintEvent& event) {
    event.Skip();  // the grid paints as usual, with what is asked for now
    // Every way of scrolling ends in a repaint: the rows in view are known here.
    if (current_grid_ && event.GetEventObject() == current_grid_->GetGridWindow()) LookAtThumbnails();
}

void VoRecoveryKindWindow::OnPhotoThumbnail(wxThreadEvent& event) {
    int code = -1, index = -1;
    if (thumbnails_ && thumbnails_->Receive(event, &code, &index) && code == current_kind_)
        CellsOf(current_grid_).RefreshRecord(index);
}

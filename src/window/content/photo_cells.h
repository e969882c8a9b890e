// The photos a thumbnail grid shows, cell by cell, five a row: which record
// each cell holds (all of a kind's photos, or the deleted ones only), each
// cell's check, and what each cell looks like. The grid reads its rows and
// draws its cells from here on demand: nothing is made per cell, so a camera
// roll of ten thousand photos is on screen at once.
#ifndef QUILLORY_WINDOW_CONTENT_PHOTO_CELLS_H
#define QUILLORY_WINDOW_CONTENT_PHOTO_CELLS_H

#include "domain/kind_obj.h"
#include "window/base/vo_photo_check_cell_render.h"
#include "window/content/thumbnail_order.h"

#include <wx/bitmap.h>

#include <vector>

class PhotoGridTable;
class PhotoThumbnails;
class RiGrid;

class PhotoCells {
public:
    PhotoCells() = default;
    PhotoCells(const PhotoCells&) = delete;
    PhotoCells& operator=(const PhotoCells&) = delete;

    // Makes `grid` show these cells: its table and the renderer of every
    // cell. The pictures come from `thumbnails`; `placeholder` stands for a
    // photo that has none. All three outlive the grid's drawing.
    void Attach(RiGrid* grid, int code, PhotoThumbnails* thumbnails, const wxBitmap* placeholder);

    // Shows the photos, all or those holding something deleted; no cell is
    // checked.
    void Fill(const RecordList* photos, bool deleted_only);
    // No photos.
    void Clear();

    int code() const { return code_; }
    RiGrid* grid() const { return grid_; }
    const RecordList* photos() const { return photos_; }
    // Whether Fill was asked for the deleted photos only.
    bool deleted_only() const { return deleted_only_; }
    // The record index of each cell, in the kind's order.
    const std::vector<int>& shown() const { return shown_; }
    int count() const { return static_cast<int>(shown_.size()); }
    // Counts the fillings: cells of another filling may hold other photos.
    int fill() const { return fill_; }
    // The photo of a cell; null outside the cells.
    const Photo* PhotoAt(int cell) const;
    // The cell of a record; -1 when it is not shown.
    int CellOf(int index) const;

    bool IsChecked(int cell) const;
    void SetChecked(int cell, bool checked);

    // What the cell shows now; its picture counts as used.
    PhotoCellLook LookOf(int cell) const;
    // The rows on screen, at least in part.
    RowsInView Visible() const;
    // Repaints the cell of a record, when shown.
    void RefreshRecord(int index);

private:
    RiGrid* grid_ = nullptr;
    PhotoGridTable* table_ = nullptr;  // owned by the grid
    int code_ = -1;
    PhotoThumbnails* thumbnails_ = nullptr;
    const wxBitmap* placeholder_ = nullptr;
    const RecordList* photos_ = nullptr;
    bool deleted_only_ = false;
    std::vector<int> shown_;
    std::vector<char> checked_;  // per cell
    int fill_ = 0;
};

#endif

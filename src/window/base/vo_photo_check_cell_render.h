// A grid cell that draws a check box, an optional thumbnail and a caption,
// and keeps the cell's checked state itself: the check column of the item
// grids. The thumbnail grids keep their cells' states elsewhere and draw
// them through DrawLook, so both look the same.
#ifndef QUILLORY_WINDOW_BASE_VO_PHOTO_CHECK_CELL_RENDER_H
#define QUILLORY_WINDOW_BASE_VO_PHOTO_CHECK_CELL_RENDER_H

#include <wx/bitmap.h>
#include <wx/grid.h>

// What one cell shows.
struct PhotoCellLook {
    const wxBitmap* thumbnail = nullptr;  // none: no picture
    bool loading = false;                 // the picture's place, until it comes
    wxString caption;
    bool centred = false;
    bool checked = false;
    bool deleted = false;
};

class VoPhotoCheckCellRender : public wxGridCellRenderer {
public:
    VoPhotoCheckCellRender() = default;

    // The bitmap belongs to the photo record, which outlives the cell.
    void SetThumbnail(const wxBitmap* thumbnail) { thumbnail_ = thumbnail; }
    void SetCaption(const wxString& caption) { caption_ = caption; }
    const wxString& GetCaption() const { return caption_; }
    // Centres the check box vertically and draws no frame when checked: the
    // look of the check column of a list.
    void SetCentred() { centred_ = true; }
    void SetChecked(bool checked) { checked_ = checked; }
    // A deleted photo's cell: the deleted colour behind it and a mark in its
    // corner.
    void SetDeleted(bool deleted) { deleted_ = deleted; }
    bool IsDeleted() const { return deleted_; }
    bool IsChecked() const { return checked_ != 0; }

    void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
              bool is_selected) override;
    wxSize GetBestSize(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, int row, int col) override;
    wxGridCellRenderer* Clone() const override;

    // The platform's check box size, measured once for the process.
    static wxSize CheckBoxSize(wxWindow* window);
    // Draws a cell as Draw does, from a look given by the caller.
    static void DrawLook(const PhotoCellLook& look, wxGrid& grid, wxGridCellAttr& attr, wxDC& dc,
                         const wxRect& rect, bool is_selected);

private:
    static void DrawDeletedMark(wxDC& dc, const wxRect& rect);

    const wxBitmap* thumbnail_ = nullptr;
    wxString caption_;
    bool centred_ = false;
    bool deleted_ = false;
    int checked_ = 0;
};

#endif

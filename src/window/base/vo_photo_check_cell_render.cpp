#include "window/base/vo_photo_check_cell_render.h"

#include "window/base/theme_colours.h"

#include <wx/dc.h>
#include <wx/renderer.h>

namespace {
// Where the check box of a photo cell sits, under the picture.
constexpr int kCheckLeft = 2;
constexpr int kCheckTop = 120;
// Where a thumbnail sits in its cell, and the box one of the grid's fills.
constexpr int kThumbnailInset = 6;
constexpr int kThumbnailBox = 100;
}  // namespace

wxSize VoPhotoCheckCellRender::CheckBoxSize(wxWindow* window) {
    static const wxSize size = wxRendererNative::Get().GetCheckBoxSize(window);
    return size;
}

void VoPhotoCheckCellRender::Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc,
                                  const wxRect& rect, int row, int col, bool is_selected) {
    wxGridCellRenderer::Draw(grid, attr, dc, rect, row, col, is_selected);
    PhotoCellLook look;
    look.thumbnail = thumbnail_;
    look.caption = caption_;
    look.centred = centred_;
    look.checked = checked_ != 0;
    look.deleted = deleted_;
    DrawLook(look, grid, attr, dc, rect, is_selected);
}

void VoPhotoCheckCellRender::DrawLook(const PhotoCellLook& look, wxGrid& grid, wxGridCellAttr& attr,
                                      wxDC& dc, const wxRect& rect, bool is_selected) {
    if (look.deleted && !is_selected) {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(theme_colour::kDeletedBackground));
        dc.DrawRectangle(rect);
    }

    const wxSize box_size = CheckBoxSize(grid.GetGridWindow());
    const int box_y = look.centred ? rect.y + (rect.height - box_size.y) / 2 : rect.y + kCheckTop;
    const wxRect box(rect.x + kCheckLeft, box_y, box_size.x, box_size.y);

    int flags = 0;
    if (look.checked) {
        flags = wxCONTROL_CHECKED;
        if (!look.centred) {
            dc.SetPen(*wxBLUE_PEN);  // the brush stays the cell's background
            dc.DrawRectangle(rect.x + 1, rect.y + 1, rect.width - 2, rect.height - 2);
        }
    }
    wxRendererNative::Get().DrawCheckBox(grid.GetGridWindow(), dc, box, flags);

    const int picture_x = rect.x + kThumbnailInset, picture_y = rect.y + kThumbnailInset;
    if (look.thumbnail && look.thumbnail->IsOk()) {
        dc.DrawBitmap(*look.thumbnail, picture_x, picture_y, false);
    } else if (look.loading) {
        // The picture's place, so that the cell does not jump when it comes.
        const wxDCPenChanger no_pen(dc, *wxTRANSPARENT_PEN);
        const wxDCBrushChanger fill(dc, wxBrush(theme_colour::kPictureLoading));
        dc.DrawRoundedRectangle(picture_x, picture_y, kThumbnailBox, kThumbnailBox, 6);
    }
    if (look.deleted) DrawDeletedMark(dc, rect);

    if (!look.caption.empty()) {
        wxDCClipper clip(dc, rect);
        dc.SetFont(attr.GetFont());
        dc.SetTextForeground(is_selected ? grid.GetSelectionForeground() : attr.GetTextColour());
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        dc.DrawText(look.caption, box.GetRight() + 1 + 4, box.y);
    }
}

void VoPhotoCheckCellRender::DrawDeletedMark(wxDC& dc, const wxRect& rect) {
    // A round badge with a cross in the top right corner, over the thumbnail.
    constexpr int kRadius = 9;
    const wxPoint centre(rect.GetRight() - kRadius - 4, rect.y + kRadius + 4);
    dc.SetPen(wxPen(*wxWHITE, 2));
    dc.SetBrush(wxBrush(theme_colour::kDeletedMark));
    dc.DrawCircle(centre, kRadius);
    dc.SetPen(wxPen(*wxWHITE, 2));
    constexpr int kArm = 4;
    dc.DrawLine(centre.x - kArm, centre.y - kArm, centre.x + kArm + 1, centre.y + kArm + 1);
    dc.DrawLine(centre.x - kArm, centre.y + kArm, centre.x + kArm + 1, centre.y - kArm - 1);
}

wxSize VoPhotoCheckCellRender::GetBestSize(wxGrid& grid, wxGridCellAttr&, wxDC&, int, int) {
    return CheckBoxSize(grid.GetGridWindow());
}

wxGridCellRenderer* VoPhotoCheckCellRender::Clone() const {
    auto* copy = new VoPhotoCheckCellRender;
    copy->thumbnail_ = thumbnail_;
    copy->caption_ = caption_;
    copy->centred_ = centred_;
    copy->checked_ = checked_;
    copy->deleted_ = deleted_;
    return copy;
}

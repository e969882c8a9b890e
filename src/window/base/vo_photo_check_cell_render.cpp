#include "window/base/vo_photo_check_cell_render.h"

#include "window/base/theme_colours.h"

#include <wx/dc.h>
#include <wx/renderer.h>

wxSize VoPhotoCheckCellRender::CheckBoxSize(wxWindow* window) {
    static const wxSize size = wxRendererNative::Get().GetCheckBoxSize(window);
    return size;
}

void VoPhotoCheckCellRender::Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc,
                                  const wxRect& rect, int row, int col, bool is_selected) {
    wxGridCellRenderer::Draw(grid, attr, dc, rect, row, col, is_selected);
    if (deleted_ && !is_selected) {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(theme_colour::kDeletedBackground));
        dc.DrawRectangle(rect);
    }

    const wxSize box_size = CheckBoxSize(grid.GetGridWindow());
    const int box_y = centred_ ? rect.y + (rect.height - box_size.y) / 2 : rect.y + check_y_;
    const wxRect box(rect.x + check_x_, box_y, box_size.x, box_size.y);

    int flags = 0;
    if (checked_) {
        flags = wxCONTROL_CHECKED;
        if (!centred_) {
            dc.SetPen(*wxBLUE_PEN);  // the brush stays the cell's background
            dc.DrawRectangle(rect.x + 1, rect.y + 1, rect.width - 2, rect.height - 2);
        }
    }
    wxRendererNative::Get().DrawCheckBox(grid.GetGridWindow(), dc, box, flags);

    if (thumbnail_ && thumbnail_->IsOk()) dc.DrawBitmap(*thumbnail_, rect.x + 6, rect.y + 6, false);
    if (deleted_) DrawDeletedMark(dc, rect);

    if (!caption_.empty()) {
        wxDCClipper clip(dc, rect);
        dc.SetFont(attr.GetFont());
        dc.SetTextForeground(is_selected ? grid.GetSelectionForeground() : attr.GetTextColour());
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        dc.DrawText(caption_, box.GetRight() + 1 + 4, box.y);
    }
}

void VoPhotoCheckCellRender::DrawDeletedMark(wxDC& dc, const wxRect& rect) const {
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

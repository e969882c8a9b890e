#include "window/base/vo_pdf_item_grid_cell_renderer.h"

#include "window/base/image_util.h"
#include "window/base/theme_images.h"

#include <wx/dc.h>

VoPdfItemGridCellRenderer::VoPdfItemGridCellRenderer()
    : lock_icon_(ImageUtil::LoadThemeBitmap(theme_image::kLock)),
      warning_icon_(ImageUtil::LoadThemeBitmap(theme_image::kWarning)) {}

void VoPdfItemGridCellRenderer::Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc,
                                     const wxRect& rect, int row, int col, bool is_selected) {
    wxGridCellStringRenderer::Draw(grid, attr, dc, rect, row, col, is_selected);

    // The text keeps its place after the icon's room, icon or not, so that
    // the names of a column line up.
    const wxSize icon = lock_icon_ ? lock_icon_->GetSize() : wxSize(0, 0);
    const int offset = (rect.height - icon.y) / 2;
    const wxBitmap* shown = icon_kind_ == kLockIcon      ? lock_icon_.get()
                            : icon_kind_ == kWarningIcon ? warning_icon_.get()
                                                         : nullptr;
    if (shown && shown->IsOk()) dc.DrawBitmap(*shown, rect.x + 4, rect.y + offset, true);

    if (!text_.empty()) {
        const wxSize extent = dc.GetTextExtent(text_);
        wxDCClipper clip(dc, rect);
        dc.DrawText(text_, rect.x + icon.x + 8, rect.y + (rect.height - extent.y) / 2);
    }
}

wxGridCellRenderer* VoPdfItemGridCellRenderer::Clone() const {
    auto* copy = new VoPdfItemGridCellRenderer;
    copy->icon_kind_ = icon_kind_;
    copy->text_ = text_;
    return copy;
}

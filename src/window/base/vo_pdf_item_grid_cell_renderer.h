// A grid cell showing a text after room for a small icon, a lock drawn for
// encrypted backups and a warning mark for damaged ones: the device-name
// column of the backup list.
#ifndef QUILLORY_WINDOW_BASE_VO_PDF_ITEM_GRID_CELL_RENDERER_H
#define QUILLORY_WINDOW_BASE_VO_PDF_ITEM_GRID_CELL_RENDERER_H

#include <wx/bitmap.h>
#include <wx/grid.h>

#include <memory>

class VoPdfItemGridCellRenderer : public wxGridCellStringRenderer {
public:
    enum IconKind { kNoIcon = 0, kLockIcon = 1, kWarningIcon = 2 };

    VoPdfItemGridCellRenderer();

    void SetIconKind(int kind) { icon_kind_ = kind; }
    int GetIconKind() const { return icon_kind_; }
    void SetText(const wxString& text) { text_ = text; }
    const wxString& GetText() const { return text_; }

    void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
              bool is_selected) override;
    wxGridCellRenderer* Clone() const override;

private:
    std::unique_ptr<wxBitmap> lock_icon_;
    std::unique_ptr<wxBitmap> warning_icon_;
    int icon_kind_ = kNoIcon;
    wxString text_;
};

#endif

// The theme with the toolkit's own grid, tree, check box and gauge placed at
// their face rectangles over the composed windows, shown on the screen and
// photographed with ImageMagick's `import`: shows how the native controls sit
// in the theme.
#ifndef QUILLORY_TOOLS_THEME_SHEET_LIVE_VIEW_H
#define QUILLORY_TOOLS_THEME_SHEET_LIVE_VIEW_H

#include <wx/bitmap.h>
#include <wx/string.h>

// main_window and kind_window are the composed frames (SheetPainter); the
// photograph of both side by side is written to output. Returns success.
bool ShootLiveView(const wxBitmap& main_window, const wxBitmap& kind_window, const wxString& output);

#endif

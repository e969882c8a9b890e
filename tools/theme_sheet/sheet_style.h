// Fonts, colours and small helpers shared by the parts of the theme sheet.
#ifndef QUILLORY_TOOLS_THEME_SHEET_SHEET_STYLE_H
#define QUILLORY_TOOLS_THEME_SHEET_SHEET_STYLE_H

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/font.h>
#include <wx/image.h>
#include <wx/settings.h>

inline constexpr int kSheetWidth = 2010;
inline const wxColour kSheetColour(214, 220, 223);
inline const wxColour kPageTextColour(10, 42, 52);  // the pages' button label colour

// The fonts the windows build from face entries: "Arial", swiss, ISO 8859-1.
inline wxFont FaceFont(int points, bool bold) {
    return wxFont(points, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL,
                  bold ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL, false, "Arial",
                  wxFONTENCODING_ISO8859_1);
}

inline wxFont GuiFont(int points, bool bold) {
    wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    font.SetPointSize(points);
    font.SetWeight(bold ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL);
    return font;
}

inline wxBitmap Scaled(const wxBitmap& bitmap, int width, int height, wxImageResizeQuality quality) {
    if (!bitmap.IsOk()) return bitmap;
    return wxBitmap(bitmap.ConvertToImage().Scale(width, height, quality));
}

#endif

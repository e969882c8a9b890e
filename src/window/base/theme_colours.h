// Colours of the skin that the face file does not give: named once, so the
// pages and dialogs that share them cannot drift apart.
#ifndef QUILLORY_WINDOW_BASE_THEME_COLOURS_H
#define QUILLORY_WINDOW_BASE_THEME_COLOURS_H

#include <wx/colour.h>

namespace theme_colour {

// The dark text on the accent colour of the skinned word buttons.
inline const wxColour kButtonText(10, 42, 52);

// Deleted records: the soft rose behind their rows and cells, the deeper
// one their message bubbles take, and the strong tone of their marks and of
// the words that name them.
inline const wxColour kDeletedBackground(252, 228, 225);
inline const wxColour kDeletedBubble(246, 196, 190);
inline const wxColour kDeletedMark(180, 35, 24);

// The place of a picture whose thumbnail is still being made.
inline const wxColour kPictureLoading(222, 226, 232);

}  // namespace theme_colour

#endif

// What the program's own dialogs share of their look, so that the about box
// and the info dialogs cannot drift apart: the font of their texts and their
// small skinned button.
#ifndef QUILLORY_WINDOW_BASE_DIALOG_LOOK_H
#define QUILLORY_WINDOW_BASE_DIALOG_LOOK_H

#include <wx/font.h>
#include <wx/gdicmn.h>

class VoWordButton;
class wxWindow;

// The platform's default GUI font at 10 points, of the given weight.
wxFont DialogFont(wxFontWeight weight);

// The small skinned button of a dialog. The caller sets what shows behind it,
// then its label with the bold DialogFont.
VoWordButton* CreateDialogButton(wxWindow* dialog, int id, const wxPoint& position);

#endif

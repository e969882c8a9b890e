#include "window/base/dialog_look.h"

#include "window/base/face_paths.h"
#include "window/base/theme_images.h"
#include "window/base/vo_word_button.h"

#include <wx/settings.h>

namespace {
// Where the label sits in the small button's image.
constexpr int kDialogButtonTextTop = 2;
}  // namespace

wxFont DialogFont(wxFontWeight weight) {
    wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    font.SetPointSize(10);
    font.SetWeight(weight);
    return font;
}

VoWordButton* CreateDialogButton(wxWindow* dialog, int id, const wxPoint& position) {
    return VoWordButton::CreateFromTheme(dialog, id, position, face_path::kSmallButtonCrop,
                                         theme_image::kSmallButton, kDialogButtonTextTop);
}

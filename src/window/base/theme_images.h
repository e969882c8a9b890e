// The names of the images in the theme package: relative paths inside
// Themes/default.zip. Every window takes its image names from here.
#ifndef QUILLORY_WINDOW_BASE_THEME_IMAGES_H
#define QUILLORY_WINDOW_BASE_THEME_IMAGES_H

#include "domain/kind_code.h"

#include <iterator>

namespace theme_image {

// Main frame backgrounds: the size of bg.png is the size of the frame.
inline constexpr char kBackground[] = "image/base/bg.png";
inline constexpr char kKindBackground[] = "image/base/bg2.png";

// Three-slice text buttons.
inline constexpr char kBigNormal[] = "image/base/big-normal.png";
inline constexpr char kBigCurrent[] = "image/base/big-current.png";
inline constexpr char kBigPressed[] = "image/base/big-pressed.png";
inline constexpr char kSmallNormal[] = "image/base/small-normal.png";
inline constexpr char kSmallCurrent[] = "image/base/small-current.png";
inline constexpr char kSmallPressed[] = "image/base/small-pressed.png";

// Grid cell icons.
inline constexpr char kLock[] = "image/base/lock.png";
inline constexpr char kDelete[] = "image/base/delete.png";
// A backup or a kind that could not be read: the list row and the kind tree.
inline constexpr char kWarning[] = "image/base/warning.png";

// Toolbar buttons.
inline constexpr char kHomeNormal[] = "image/toolbar/home-normal.png";
inline constexpr char kHomeCurrent[] = "image/toolbar/home-current.png";
inline constexpr char kHomePressed[] = "image/toolbar/home-pressed.png";
inline constexpr char kHelpNormal[] = "image/toolbar/help-normal.png";
inline constexpr char kHelpCurrent[] = "image/toolbar/help-current.png";
inline constexpr char kHelpPressed[] = "image/toolbar/help-pressed.png";

// Title bar buttons; the about dialog reuses close and minimize.
inline constexpr char kCloseNormal[] = "image/titlebar/close_normal.png";
inline constexpr char kCloseHover[] = "image/titlebar/close_hover.png";
inline constexpr char kClosePressed[] = "image/titlebar/close_pressed.png";
inline constexpr char kMinimizeNormal[] = "image/titlebar/minimize_normal.png";
inline constexpr char kMinimizeHover[] = "image/titlebar/minimize_hover.png";
inline constexpr char kMinimizePressed[] = "image/titlebar/minimize_pressed.png";
inline constexpr char kSettingNormal[] = "image/titlebar/setting-normal.png";
inline constexpr char kSettingCurrent[] = "image/titlebar/setting-current.png";
inline constexpr char kSettingPressed[] = "image/titlebar/setting-pressed.png";

inline constexpr char kDialogBackground[] = "image/dialog/dialog_bg.png";
inline constexpr char kApplicationIcon[] = "application/application.png";

// Kind icons of the kind tree.
inline constexpr char kCallHistory[] = "image/content/call-history.png";
inline constexpr char kContacts[] = "image/content/contacts.png";
inline constexpr char kMessages[] = "image/content/messages.png";
inline constexpr char kNotes[] = "image/content/notes.png";
inline constexpr char kSafari[] = "image/content/safari.png";
inline constexpr char kCalendar[] = "image/content/calendar.png";
inline constexpr char kReminders[] = "image/content/reminders.png";
inline constexpr char kVoiceMemos[] = "image/content/voice-memos.png";
inline constexpr char kCameraRoll[] = "image/content/camera-roll.png";
inline constexpr char kPhotos[] = "image/content/photos.png";

// Stands in for a photo whose own thumbnail cannot be made.
inline constexpr char kUnloadPicture[] = "image/content/unload_picture.png";

// Message bubbles of the conversation view: top, a middle piece repeated to
// the height of the text, bottom.
inline constexpr char kIncomingTop[] = "image/content/message/incoming_top.png";
inline constexpr char kIncomingCenter[] = "image/content/message/incoming_center.png";
inline constexpr char kIncomingBottom[] = "image/content/message/incoming_bottom.png";
inline constexpr char kOutgoingTop[] = "image/content/message/outgoing_top.png";
inline constexpr char kOutgoingCenter[] = "image/content/message/outgoing_center.png";
inline constexpr char kOutgoingBottom[] = "image/content/message/outgoing_bottom.png";

// The images of one skinned button, by state.
struct ButtonImages {
    const char* normal;
    const char* current;
    const char* pressed;
};

inline constexpr ButtonImages kBigButton{kBigNormal, kBigCurrent, kBigPressed};
inline constexpr ButtonImages kSmallButton{kSmallNormal, kSmallCurrent, kSmallPressed};
inline constexpr ButtonImages kHomeButton{kHomeNormal, kHomeCurrent, kHomePressed};
inline constexpr ButtonImages kHelpButton{kHelpNormal, kHelpCurrent, kHelpPressed};
inline constexpr ButtonImages kCloseButton{kCloseNormal, kCloseHover, kClosePressed};
inline constexpr ButtonImages kMinimizeButton{kMinimizeNormal, kMinimizeHover, kMinimizePressed};
inline constexpr ButtonImages kSettingButton{kSettingNormal, kSettingCurrent, kSettingPressed};

// The kind icons in kind-code order: the index is the kind code and the tree's
// image index.
inline constexpr const char* kKindIcons[] = {
    kCallHistory, kContacts,  kMessages,   kNotes,      kSafari,
    kCalendar,    kReminders, kVoiceMemos, kCameraRoll, kPhotos,
};
static_assert(std::size(kKindIcons) == kKindCount, "one icon per kind code");

// Every image a complete theme package holds.
inline constexpr const char* kAll[] = {
    kBackground,     kKindBackground,   kBigNormal,        kBigCurrent,      kBigPressed,
    kSmallNormal,    kSmallCurrent,     kSmallPressed,     kLock,            kDelete,
    kWarning,
    kHomeNormal,     kHomeCurrent,      kHomePressed,      kHelpNormal,      kHelpCurrent,
    kHelpPressed,    kCloseNormal,      kCloseHover,       kClosePressed,    kMinimizeNormal,
    kMinimizeHover,  kMinimizePressed,  kSettingNormal,    kSettingCurrent,  kSettingPressed,
    kDialogBackground, kApplicationIcon,
    kCallHistory,    kContacts,         kMessages,         kNotes,           kSafari,
    kCalendar,       kReminders,        kVoiceMemos,       kCameraRoll,      kPhotos,
    kUnloadPicture,
    kIncomingTop,    kIncomingCenter,   kIncomingBottom,
    kOutgoingTop,    kOutgoingCenter,   kOutgoingBottom,
};

}  // namespace theme_image

#endif

// The element paths of face.xml that the windows read. What each field of an
// entry means is said beside it; colours are red = x, green = y, blue = width,
// and a font's point size is the height.
#ifndef QUILLORY_WINDOW_BASE_FACE_PATHS_H
#define QUILLORY_WINDOW_BASE_FACE_PATHS_H

namespace face_path {

// The four window areas: each rectangle places the window and is also the
// area cut out of the frame background for it (bg.png; bg2.png for the kind
// page).
inline constexpr wchar_t kTitleWindow[] = L"/face/titlewindow";
inline constexpr wchar_t kToolWindow[] = L"/face/toolwindow";
inline constexpr wchar_t kListWindow[] = L"/face/listwindow";
inline constexpr wchar_t kKindWindow[] = L"/face/kindwindow";

// Toolbar: x, y of the first button and, as height, the gap between a
// button's image and its label; the product name's colour; the point size of
// the maker line.
inline constexpr wchar_t kHomeButton[] = L"/face/toolwindow/home-button";
inline constexpr wchar_t kToolTextColour[] = L"/face/toolwindow/textcolour";
inline constexpr wchar_t kToolTitleFont[] = L"/face/toolwindow/titlefont";

// Backup list page.
inline constexpr wchar_t kDescription1[] = L"/face/listwindow/description1";
inline constexpr wchar_t kDescription1Font[] = L"/face/listwindow/description1/font";  // x != 0: bold
inline constexpr wchar_t kDescription2[] = L"/face/listwindow/description2";
inline constexpr wchar_t kDescription2Font[] = L"/face/listwindow/description2/font";
inline constexpr wchar_t kListGrid[] = L"/face/listwindow/grid";
inline constexpr wchar_t kListGridLabel[] = L"/face/listwindow/grid-label";
inline constexpr wchar_t kScanButton[] = L"/face/listwindow/scan-button";

// Slice widths of the three-slice button images: x is the left slice, width
// the middle slice; the right slice is the rest of the image.
inline constexpr wchar_t kBigButtonCrop[] = L"/face/base-button/big-button-crop";
inline constexpr wchar_t kSmallButtonCrop[] = L"/face/base-button/small-button-crop";

// Kind browser page.
inline constexpr wchar_t kGauge[] = L"/face/kindwindow/gauge";
inline constexpr wchar_t kRecoverButton[] = L"/face/kindwindow/recover-button";
inline constexpr wchar_t kBackButton[] = L"/face/kindwindow/back-button";
inline constexpr wchar_t kTree[] = L"/face/kindwindow/treectrl";
inline constexpr wchar_t kTreeColour[] = L"/face/kindwindow/treectrl/colour";
inline constexpr wchar_t kKindGrid[] = L"/face/kindwindow/grid";
inline constexpr wchar_t kKindGridLabel[] = L"/face/kindwindow/grid-label";

// Every path a usable face.xml holds.
inline constexpr const wchar_t* kAll[] = {
    kTitleWindow,   kToolWindow,     kListWindow,       kKindWindow,
    kHomeButton,    kToolTextColour, kToolTitleFont,
    kDescription1,  kDescription1Font, kDescription2,   kDescription2Font,
    kListGrid,      kListGridLabel,  kScanButton,
    kBigButtonCrop, kSmallButtonCrop,
    kGauge,         kRecoverButton,  kBackButton,       kTree,
    kTreeColour,    kKindGrid,       kKindGridLabel,
};

}  // namespace face_path

#endif

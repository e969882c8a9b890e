// What each kind shows: its tree label and the columns of its item grid,
// described once and shared by the column set-up, the rows and the labels
// after a language change.
#ifndef QUILLORY_WINDOW_CONTENT_KIND_COLUMNS_H
#define QUILLORY_WINDOW_CONTENT_KIND_COLUMNS_H

#include "domain/kind_obj.h"

#include <wx/string.h>

#include <vector>

struct ItemColumn {
    const char* label;  // English; translated when shown
    int width;          // pixels; with `fills` set: the grid width minus this
    bool fills;
    wxString (*value)(const NkBase& record);
    bool holds_value_word = false;  // see RecordField

    int WidthIn(int grid_width) const { return fills ? grid_width - width : width; }
    // The cell's text, its value word in the interface language.
    wxString ShownValue(const NkBase& record) const;
};

struct KindView {
    const char* tree_label;  // English; translated when shown
    std::vector<ItemColumn> columns;  // empty for the photo kinds
};

// The view of a kind code 0 to 9.
const KindView& KindViewOf(int code);

// The kinds the item grid shows (photos have thumbnail grids of their own).
inline bool HasItemColumns(int code) { return code >= kKindCallHistory && code <= kKindVoiceMemos; }

// The thumbnail grids of the photo kinds: photos per grid row.
constexpr int kPhotosPerRow = 5;

// The conversation list narrows the item grid to this width.
constexpr int kConversationListWidth = 280;

#endif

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
    // The cell stands for fields too many for it (a contact's properties);
    // their text is `full_text`'s.
    wxString (*full_text)(const NkBase& record) = nullptr;

    int WidthIn(int grid_width) const { return fills ? grid_width - width : width; }
    // The cell's text, its value word in the interface language.
    wxString ShownValue(const NkBase& record) const;
    // What the cell stands for, whole: the fields it sums up, else its value.
    wxString FullText(const NkBase& record) const {
        return full_text ? full_text(record) : ShownValue(record);
    }
};

struct KindView {
    const char* tree_label;           // English; translated when shown
    std::vector<ItemColumn> columns;  // empty for the photo kinds
};

// The view of a kind code 0 to 9.
const KindView& KindViewOf(int code);

// The widths of the columns in a grid with `available` pixels for them: each
// column its own, and the last one also the room the others leave, so no
// cell is cut while the grid has room to its right.
std::vector<int> ColumnWidths(const std::vector<ItemColumn>& columns, int available);

// A contact's properties, one "label: value" a line.
wxString PropertiesText(const NkBase& contact);

// The kinds the item grid shows (photos have thumbnail grids of their own).
inline bool HasItemColumns(int code) { return code >= kKindCallHistory && code <= kKindVoiceMemos; }

// The thumbnail grids of the photo kinds: photos per grid row.
constexpr int kPhotosPerRow = 5;

// The width of a thumbnail grid's columns when `available` pixels are there
// for the five: shared out, and never below what fits the usual camera
// names with their check box ("IMG_0004.HEIC").
int PhotoColumnWidth(int available);

// The conversation list narrows the item grid to this width.
constexpr int kConversationListWidth = 280;

#endif

// The order in which a thumbnail grid's pictures are made, from the rows the
// user looks at: those rows first, top to bottom, then the rows around them
// nearest first, and nothing farther away until it is scrolled to.
#ifndef QUILLORY_WINDOW_CONTENT_THUMBNAIL_ORDER_H
#define QUILLORY_WINDOW_CONTENT_THUMBNAIL_ORDER_H

#include <vector>

// The rows [first, end) of a grid that are on screen, at least in part.
struct RowsInView {
    int first = 0;
    int end = 0;
    bool operator==(const RowsInView& other) const { return first == other.first && end == other.end; }
    bool operator!=(const RowsInView& other) const { return !(*this == other); }
};

// A cell whose picture is wanted, and how soon: 0 for a cell in view, else
// its distance in rows from the rows in view.
struct WantedCell {
    int cell = 0;
    int priority = 0;
    bool operator==(const WantedCell& other) const { return cell == other.cell && priority == other.priority; }
};

// The cells of a grid of `cells` cells, `per_row` a row, wanted while `view`
// is on screen, in the order to make them: the rows in view, then up to
// `nearby_rows` rows on each side, the one below before the one above at the
// same distance (the way a user reads on).
std::vector<WantedCell> WantedCells(int cells, int per_row, RowsInView view, int nearby_rows);

// How far a cell lies from the rows in view, in rows; 0 inside them.
int RowsFromView(int cell, int per_row, RowsInView view);

#endif

#include "window/content/thumbnail_order.h"

#include <algorithm>

namespace {

void AddRow(int row, int priority, int cells, int per_row, std::vector<WantedCell>* wanted) {
    if (row < 0) return;
    const int first = row * per_row;
    const int end = std::min(cells, first + per_row);
    for (int cell = first; cell < end; ++cell) wanted->push_back({cell, priority});
}

}  // namespace

std::vector<WantedCell> WantedCells(int cells, int per_row, RowsInView view, int nearby_rows) {
    std::vector<WantedCell> wanted;
    if (cells <= 0 || per_row <= 0) return wanted;
    const int rows = (cells + per_row - 1) / per_row;
    const int first = std::clamp(view.first, 0, rows);
    const int end = std::clamp(view.end, first, rows);
    for (int row = first; row < end; ++row) AddRow(row, 0, cells, per_row, &wanted);
    for (int distance = 1; distance <= nearby_rows; ++distance) {
        const int below = end - 1 + distance;
        const int above = first - distance;
        if (below >= rows && above < 0) break;
        if (below < rows) AddRow(below, distance, cells, per_row, &wanted);
        AddRow(above, distance, cells, per_row, &wanted);
    }
    return wanted;
}

int RowsFromView(int cell, int per_row, RowsInView view) {
    if (per_row <= 0) return 0;
    const int row = cell / per_row;
    if (row < view.first) return view.first - row;
    if (row >= view.end) return row - view.end + 1;
    return 0;
}

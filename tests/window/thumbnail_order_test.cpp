/*
 * Checks WantedCells, which lists the grid cells to make thumbnails for from a cell count, a row
 * width, the rows in view and a number of nearby rows, and RowsFromView, whose row distance
 * becomes each wanted cell's priority. The table pins exact orders, ends of the grid and an empty
 * grid included.
 */
#include "window/content/thumbnail_order.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Keeps only the cell numbers, so a whole order is compared in one EXPECT_EQ and priorities are
// left to the second test.
std::vector<int> CellsOf(const std::vector<WantedCell>& wanted) {
    std::vector<int> cells;
    for (const WantedCell& want : wanted) cells.push_back(want.cell);
    return cells;
}

}  // namespace

// Three cells a row: the rows in view first, then the nearby ones by their
// distance, the row below before the row above; nothing farther away.
TEST(ThumbnailOrderTest, RowsInViewFirstThenTheNearestAndNothingFarther) {
    // The view is a half-open row range: {4, 5} is row 4 alone, so "the middle" gives cells 12 to
    // 14, then rows 5 and 3 at distance 1, then rows 6 and 2 at distance 2.
    const struct {
        const char* what;
        int cells;
        RowsInView view;
        int nearby;
        std::vector<int> order;
    } cases[] = {
        {"the top of the grid", 20, {0, 1}, 1, {0, 1, 2, 3, 4, 5}},
        {"the middle", 30, {4, 5}, 2, {12, 13, 14, 15, 16, 17, 9, 10, 11, 18, 19, 20, 6, 7, 8}},
        {"two rows in view", 30, {4, 6}, 1, {12, 13, 14, 15, 16, 17, 18, 19, 20, 9, 10, 11}},
        {"the last row, part full", 8, {2, 3}, 1, {6, 7, 3, 4, 5}},
        {"near both ends", 6, {0, 2}, 5, {0, 1, 2, 3, 4, 5}},
        {"a view past the end: the last row is nearest", 6, {4, 6}, 1, {3, 4, 5}},
        {"no cells", 0, {0, 3}, 2, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CellsOf(WantedCells(c.cells, 3, c.view, c.nearby)), c.order);
    }
}

TEST(ThumbnailOrderTest, PriorityIsTheDistanceFromTheView) {
    const std::vector<WantedCell> wanted = WantedCells(30, 3, {4, 5}, 2);
    for (const WantedCell& want : wanted) {
        EXPECT_EQ(want.priority, RowsFromView(want.cell, 3, {4, 5})) << want.cell;
    }
    const struct {
        int cell;
        int rows;
    } distances[] = {{12, 0}, {14, 0}, {15, 1}, {11, 1}, {0, 4}, {29, 5}};
    for (const auto& d : distances) EXPECT_EQ(RowsFromView(d.cell, 3, {4, 5}), d.rows) << d.cell;
}

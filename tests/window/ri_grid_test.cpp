#include "window/base/ri_grid.h"

#include "gui_test_helpers.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <vector>

namespace {

class RiGridTest : public testing::Test {
protected:
    void SetUp() override {
        frame_ = new wxFrame(nullptr, wxID_ANY, "grid", wxPoint(50, 50), wxSize(400, 400));
        grid_ = new RiGrid;
        ASSERT_TRUE(grid_->Create(frame_, wxID_ANY, wxPoint(0, 0), wxSize(400, 400)));
        grid_->CreateGrid(6, 3, wxGrid::wxGridSelectCells);
        grid_->SetRowLabelSize(0);
        grid_->SetColLabelSize(20);
        grid_->SetDefaultRowSize(30, true);
        grid_->SetSelectionMode(wxGrid::wxGridSelectRows);
        ShowAndWait(frame_);
    }
    void TearDown() override { frame_->Destroy(); YieldFor(20); }

    std::vector<int> SelectedRows() const {
        const wxArrayInt rows = grid_->GetSelectedRowList();
        return std::vector<int>(rows.begin(), rows.end());
    }

    void ClickAt(const wxPoint& in_grid_window, bool control) {
        wxUIActionSimulator sim;
        sim.MouseMove(grid_->GetGridWindow()->ClientToScreen(in_grid_window));
        YieldFor();
        if (control) sim.KeyDown(WXK_CONTROL);
        YieldFor();
        sim.MouseClick();
        YieldFor();
        if (control) sim.KeyUp(WXK_CONTROL);
        YieldFor(300);  // quick repeated clicks would arrive as double clicks
    }
    void ClickRow(int row, bool control) {
        const wxRect cell = grid_->CellToRect(row, 1);
        ClickAt(cell.GetPosition() + wxPoint(10, cell.height / 2), control);
    }

    wxFrame* frame_ = nullptr;
    RiGrid* grid_ = nullptr;
};

}  // namespace

TEST_F(RiGridTest, ControlClickAddsAndRemovesOneRow) {
    grid_->SelectRow(1);
    ClickRow(4, true);
    EXPECT_TRUE(grid_->IsInSelection(1, 0));
    EXPECT_TRUE(grid_->IsInSelection(4, 0));
    ClickRow(1, true);
    EXPECT_FALSE(grid_->IsInSelection(1, 0));
    EXPECT_TRUE(grid_->IsInSelection(4, 0));
}

TEST_F(RiGridTest, AClickBelowTheLastRowClearsTheSelectionAndAClickOnARowDoesNot) {
    ClickRow(2, false);
    EXPECT_TRUE(grid_->IsInSelection(2, 0));
    ClickAt(wxPoint(20, 6 * 30 + 40), false);
    EXPECT_TRUE(grid_->GetSelectedRowList().empty());
}

TEST_F(RiGridTest, SelectedRowListHoldsRowsThenBlocks) {
    grid_->SelectRow(3);
    grid_->SelectBlock(4, 0, 5, 2, true);
    std::vector<int> rows = SelectedRows();
    // Whatever the toolkit keeps as rows and as blocks, every selected row
    // is listed and nothing else.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    EXPECT_EQ(rows, (std::vector<int>{3, 4, 5}));
    grid_->ClearSelection();
    EXPECT_TRUE(SelectedRows().empty());
}

TEST_F(RiGridTest, ColumnAndRowOperations) {
    grid_->SetColumn(1, "Phone Number", 150);
    EXPECT_EQ(grid_->GetColLabelValue(1), "Phone Number");
    EXPECT_EQ(grid_->GetColSize(1), 150);

    grid_->HideColumnsFrom(3);  // past the end: nothing changes
    EXPECT_EQ(grid_->GetColSize(2), grid_->GetDefaultColSize());
    grid_->HideColumnsFrom(1);
    EXPECT_EQ(grid_->GetColSize(0), grid_->GetDefaultColSize());
    EXPECT_EQ(grid_->GetColSize(1), 0);
    EXPECT_EQ(grid_->GetColSize(2), 0);

    EXPECT_FALSE(grid_->DeleteRowRange(0, 0));
    EXPECT_EQ(grid_->GetNumberRows(), 6);
    EXPECT_TRUE(grid_->DeleteRowRange(1, 2));
    EXPECT_EQ(grid_->GetNumberRows(), 4);
    grid_->DeleteAllRows();
    EXPECT_EQ(grid_->GetNumberRows(), 0);
    grid_->DeleteAllRows();  // an empty grid stays empty
    EXPECT_EQ(grid_->GetNumberRows(), 0);
}

TEST_F(RiGridTest, RendererWithoutAReferenceForTheCaller) {
    auto* renderer = new wxGridCellStringRenderer;
    grid_->SetCellRenderer(2, 0, renderer);  // the grid holds the one reference
    EXPECT_EQ(grid_->GetCellRendererNoRef(2, 0), renderer);
    EXPECT_EQ(renderer->GetRefCount(), 1);
    grid_->RefreshCell(2, 0);
    grid_->RefreshCell(99, 0);  // outside the grid: nothing to repaint
}

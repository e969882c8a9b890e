/*
 * Checks two custom widgets. For VoTreeCtrl: its image list, which BuildImageList rebuilds at
 * another size with the same icon count, and the order SortChildren gives. For
 * VoPdfItemGridCellRenderer: that it draws a lock icon only once SetIconKind asks for it, with the
 * text to its right. Each test makes its own frame and destroys it at the end.
 */
#include "window/base/vo_pdf_item_grid_cell_renderer.h"
#include "window/base/vo_tree_ctrl.h"

#include "gui_test_helpers.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/imaglist.h>

#include <vector>

TEST(TreeCtrlTest, IconsAtTheSizeAskedAndSortingByText) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "tree");
    auto* tree = new VoTreeCtrl;
    ASSERT_TRUE(tree->Create(frame, 2, wxDefaultPosition, wxSize(200, 300),
                             wxTR_HIDE_ROOT | wxTR_HAS_BUTTONS));
    ASSERT_NE(tree->GetImageList(), nullptr);
    // One image for each icon index up to kWarningImage, the last index.
    EXPECT_EQ(tree->GetImageList()->GetImageCount(), VoTreeCtrl::kWarningImage + 1);
    EXPECT_EQ(tree->GetImageList()->GetSize(), wxSize(16, 16));

    tree->BuildImageList(24);
    EXPECT_EQ(tree->GetImageList()->GetSize(), wxSize(24, 24));
    EXPECT_EQ(tree->GetImageList()->GetImageCount(), VoTreeCtrl::kWarningImage + 1);
    tree->BuildImageList(16);
    EXPECT_EQ(tree->GetImageList()->GetSize(), wxSize(16, 16));

    const wxTreeItemId root = tree->AddRoot("root");
    for (const char* label : {"b", "B", "a"}) tree->AppendItem(root, label);
    tree->SortChildren(root);
    std::vector<wxString> order;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId item = tree->GetFirstChild(root, cookie); item.IsOk();
         item = tree->GetNextChild(root, cookie))
        order.push_back(tree->GetItemText(item));
    // Uppercase B before lowercase a and b: a case-sensitive comparison, not a case-folded one.
    EXPECT_EQ(order, (std::vector<wxString>{"B", "a", "b"}));
    frame->Destroy();
}

TEST(PdfItemRendererTest, LockIconThenTheText) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "cells");
    auto* grid = new wxGrid(frame, wxID_ANY);
    grid->CreateGrid(1, 1);
    VoPdfItemGridCellRenderer renderer;
    renderer.SetText("iPhone");

    auto draw = [&]() {
        wxBitmap bitmap(290, 36);
        {
            // The DC's scope ends before ConvertToImage, so the bitmap is released from the memory
            // DC before it is read.
            wxMemoryDC dc(bitmap);
            // GetOrCreateCellAttr returns an attribute with a reference taken for the caller,
            // which DecRef gives back after drawing.
            wxGridCellAttr* attr = grid->GetOrCreateCellAttr(0, 0);
            renderer.Draw(*grid, *attr, dc, wxRect(0, 0, 290, 36), 0, 0, false);
            attr->DecRef();
        }
        return bitmap.ConvertToImage();
    };
    // Compares red values with the pixel at (280, 2), taken as background; the loops stop before
    // GetRight and GetBottom, so an area's last column and row are not examined.
    auto differs_from_background = [](const wxImage& image, const wxRect& area) {
        for (int x = area.x; x < area.GetRight(); ++x)
            for (int y = area.y; y < area.GetBottom(); ++y)
                if (image.GetRed(x, y) != image.GetRed(280, 2)) return true;
        return false;
    };
    const wxImage without_icon = draw();
    renderer.SetIconKind(VoPdfItemGridCellRenderer::kLockIcon);
    const wxImage with_icon = draw();
    // The icon sits 4 pixels in, the text after it.
    EXPECT_FALSE(differs_from_background(without_icon, wxRect(4, 10, 16, 16)));
    EXPECT_TRUE(differs_from_background(with_icon, wxRect(4, 10, 16, 16)));
    // With the icon in place, text must show in the area from (28, 4) to (87, 31).
    EXPECT_TRUE(differs_from_background(with_icon, wxRect(28, 4, 60, 28)));
    frame->Destroy();
}

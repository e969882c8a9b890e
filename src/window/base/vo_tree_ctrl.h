// The kind tree: a tree whose image list holds the ten kind icons (index =
// kind code), then the warning mark of a kind that could not be read. Its
// items stay in the order they were added; only SortChildren, which the
// pages never call, orders them by their text.
#ifndef QUILLORY_WINDOW_BASE_VO_TREE_CTRL_H
#define QUILLORY_WINDOW_BASE_VO_TREE_CTRL_H

#include "domain/kind_code.h"

#include <wx/treectrl.h>

class VoTreeCtrl : public wxTreeCtrl {
public:
    // The image index of the warning mark.
    static constexpr int kWarningImage = kKindCount;

    VoTreeCtrl() = default;

    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size,
                long style);

    // Replaces the image list with the kind icons and the warning mark at
    // size x size pixels.
    void BuildImageList(int size);

protected:
    // By text, case-sensitively, character by character.
    int OnCompareItems(const wxTreeItemId& first, const wxTreeItemId& second) override;

private:
    wxDECLARE_DYNAMIC_CLASS(VoTreeCtrl);
};

#endif

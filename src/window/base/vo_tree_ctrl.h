// The kind tree: a tree whose image list holds the ten kind icons (index =
// kind code) and which sorts its items by their text.
#ifndef QUILLORY_WINDOW_BASE_VO_TREE_CTRL_H
#define QUILLORY_WINDOW_BASE_VO_TREE_CTRL_H

#include <wx/treectrl.h>

class VoTreeCtrl : public wxTreeCtrl {
public:
    VoTreeCtrl() = default;

    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size,
                long style);

    // Builds the icons at size x size pixels: -1 removes the image list, 0
    // uses the size given last.
    void BuildImageList(int size);
    int GetIconSize() const { return icon_size_; }

protected:
    // By text, case-sensitively, character by character.
    int OnCompareItems(const wxTreeItemId& first, const wxTreeItemId& second) override;

private:
    int icon_size_ = 16;

    wxDECLARE_DYNAMIC_CLASS(VoTreeCtrl);
};

#endif

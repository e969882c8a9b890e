#include "window/base/vo_tree_ctrl.h"

#include "window/base/image_util.h"
#include "window/base/theme_images.h"

#include <wx/imaglist.h>
#include <wx/utils.h>

#include <iterator>
#include <vector>

wxIMPLEMENT_DYNAMIC_CLASS(VoTreeCtrl, wxTreeCtrl);

bool VoTreeCtrl::Create(wxWindow* parent, wxWindowID id, const wxPoint& position,
                        const wxSize& size, long style) {
    if (!wxTreeCtrl::Create(parent, id, position, size, style, wxDefaultValidator,
                            wxTreeCtrlNameStr))
        return false;
    BuildImageList(16);
    return true;
}

void VoTreeCtrl::BuildImageList(int size) {
    wxBusyCursor busy;
    auto* images = new wxImageList(size, size, false, 1);
    std::vector<const char*> names(std::begin(theme_image::kKindIcons), std::end(theme_image::kKindIcons));
    names.push_back(theme_image::kWarning);
    for (const char* name : names) {
        const wxBitmap icon = ImageUtil::GetThemeBitmap(name);
        if (!icon.IsOk()) {
            images->Add(wxBitmap(size, size));  // keeps the indexes in step
        } else if (icon.GetWidth() == size) {
            images->Add(icon);
        } else {
            images->Add(wxBitmap(icon.ConvertToImage().Scale(size, size, wxIMAGE_QUALITY_NORMAL)));
        }
    }
    AssignImageList(images);
}

int VoTreeCtrl::OnCompareItems(const wxTreeItemId& first, const wxTreeItemId& second) {
    return GetItemText(first).compare(GetItemText(second));
}

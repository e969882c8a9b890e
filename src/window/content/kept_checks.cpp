#include "window/content/kept_checks.h"

#include <algorithm>

void KeptChecks::UseFor(const Device* device) {
    if (device == device_) return;
    device_ = device;
    for (std::vector<int>& indices : checked_) indices.clear();
}

void KeptChecks::Keep(int code, std::vector<int> indices) {
    if (!IsKindCode(code)) return;
    checked_[static_cast<size_t>(code)] = std::move(indices);
}

bool KeptChecks::IsChecked(int code, int index) const {
    if (!IsKindCode(code)) return false;
    const std::vector<int>& indices = checked_[static_cast<size_t>(code)];
    return std::binary_search(indices.begin(), indices.end(), index);
}

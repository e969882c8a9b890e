#include "window/content/kept_checks.h"

#include <algorithm>
#include <iterator>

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

void KeptChecks::KeepShown(int code, const std::vector<int>& shown, const std::vector<int>& checked) {
    if (!IsKindCode(code)) return;
    std::vector<int>& kept = checked_[static_cast<size_t>(code)];
    std::vector<int> hidden;
    std::set_difference(kept.begin(), kept.end(), shown.begin(), shown.end(), std::back_inserter(hidden));
    kept.clear();
    std::set_union(hidden.begin(), hidden.end(), checked.begin(), checked.end(), std::back_inserter(kept));
}

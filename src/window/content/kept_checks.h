// The items the user checked in each kind of one backup, kept while other
// kinds are looked at and between visits of that backup; scanning another
// backup starts afresh.
#ifndef QUILLORY_WINDOW_CONTENT_KEPT_CHECKS_H
#define QUILLORY_WINDOW_CONTENT_KEPT_CHECKS_H

#include "domain/kind_code.h"

#include <array>
#include <vector>

class Device;

class KeptChecks {
public:
    // Forgets every kind's checks unless they were kept for `device`.
    void UseFor(const Device* device);
    // The checked indices of a kind, in ascending order.
    void Keep(int code, std::vector<int> indices);
    // The checks of the items on screen (`shown`), leaving those of the
    // items a filter hides as they were. Both in ascending order.
    void KeepShown(int code, const std::vector<int>& shown, const std::vector<int>& checked);
    bool IsChecked(int code, int index) const;

private:
    const Device* device_ = nullptr;
    std::array<std::vector<int>, kKindCount> checked_;
};

#endif

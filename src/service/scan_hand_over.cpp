#include "service/scan_hand_over.h"

namespace service {
namespace {

template <class Held>
std::optional<Held> TakeFrom(std::optional<Held>* slot) {
    std::optional<Held> taken;
    taken.swap(*slot);
    return taken;
}

}  // namespace

void ScanHandOver::KeepMessageLinks(CarvedMessageLinks links) {
    std::lock_guard<std::mutex> lock(mutex_);
    message_links_ = std::move(links);
}

std::optional<CarvedMessageLinks> ScanHandOver::TakeMessageLinks() {
    std::lock_guard<std::mutex> lock(mutex_);
    return TakeFrom(&message_links_);
}

}  // namespace service

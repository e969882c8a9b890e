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

void ScanHandOver::KeepLiveAddressBook(LiveAddressBook book) {
    std::lock_guard<std::mutex> lock(mutex_);
    address_book_ = std::move(book);
}

std::optional<LiveAddressBook> ScanHandOver::TakeLiveAddressBook() {
    std::lock_guard<std::mutex> lock(mutex_);
    return TakeFrom(&address_book_);
}

void ScanHandOver::KeepCarvedCalendarItems(bool reminders, std::vector<CalendarEntry> items) {
    std::lock_guard<std::mutex> lock(mutex_);
    calendar_items_[reminders ? 1 : 0] = std::move(items);
}

std::optional<std::vector<CalendarEntry>> ScanHandOver::TakeCarvedCalendarItems(bool reminders) {
    std::lock_guard<std::mutex> lock(mutex_);
    return TakeFrom(&calendar_items_[reminders ? 1 : 0]);
}

}  // namespace service

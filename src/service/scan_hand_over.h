// What one kind's reading of a backup leaves for a later one of the same
// scan, so that the scan reads no database twice: the live links of sms.db,
// read while the live messages are (for the carve of Messages), the live
// address book, read for the live contacts (for the carve of Contacts), and the
// carved items of Calendar.sqlitedb that belong to the other of Calendar and
// Reminders. Each slot is taken once, which empties it: what is held is
// freed as soon as its reader has it.
#ifndef QUILLORY_SERVICE_SCAN_HAND_OVER_H
#define QUILLORY_SERVICE_SCAN_HAND_OVER_H

#include "service/address_book_reader.h"
#include "service/calendar_reader.h"
#include "service/message_links.h"

#include <mutex>
#include <optional>
#include <vector>

namespace service {

class ScanHandOver {
public:
    void KeepMessageLinks(CarvedMessageLinks links);
    std::optional<CarvedMessageLinks> TakeMessageLinks();

    void KeepLiveAddressBook(LiveAddressBook book);
    std::optional<LiveAddressBook> TakeLiveAddressBook();

    void KeepCarvedCalendarItems(bool reminders, std::vector<CalendarEntry> items);
    std::optional<std::vector<CalendarEntry>> TakeCarvedCalendarItems(bool reminders);

private:
    std::mutex mutex_;
    std::optional<CarvedMessageLinks> message_links_;
    std::optional<LiveAddressBook> address_book_;
    std::optional<std::vector<CalendarEntry>> calendar_items_[2];  // events, reminders
};

}  // namespace service

#endif

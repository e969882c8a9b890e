// What one kind's reading of a backup leaves for a later one of the same
// scan, so that the scan reads no database twice: the live links of sms.db,
// read while the live messages are (for the carve of Messages). Each slot is
// taken once, which empties it: what is held is freed as soon as its reader
// has it.
#ifndef QUILLORY_SERVICE_SCAN_HAND_OVER_H
#define QUILLORY_SERVICE_SCAN_HAND_OVER_H

#include "service/message_links.h"

#include <mutex>
#include <optional>

namespace service {

class ScanHandOver {
public:
    void KeepMessageLinks(CarvedMessageLinks links);
    std::optional<CarvedMessageLinks> TakeMessageLinks();

private:
    std::mutex mutex_;
    std::optional<CarvedMessageLinks> message_links_;
};

}  // namespace service

#endif

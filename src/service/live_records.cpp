#include "service/live_records.h"

#include "service/deleted_mark.h"

#include <cstdint>

namespace service {
namespace {

// The key of a conversation's messages.
constexpr char kMessagesKey[] = "message";

bool IsDeleted(plist_t item) {
    return plist_get_node_type(item) == PLIST_DICT && plist_dict_get_item(item, kDeletedKey) != nullptr;
}

// Removes the deleted items of `array`; how many were removed.
unsigned RemoveDeleted(plist_t array) {
    unsigned removed = 0;
    // From the end, so that removing shifts only items already looked at.
    for (std::uint32_t i = plist_array_get_size(array); i-- > 0;) {
        if (!IsDeleted(plist_array_get_item(array, i))) continue;
        plist_array_remove_item(array, i);
        ++removed;
    }
    return removed;
}

}  // namespace

bool KeepLiveRecord(plist_t record) {
    if (IsDeleted(record)) return false;
    if (plist_get_node_type(record) != PLIST_DICT) return true;
    plist_t messages = plist_dict_get_item(record, kMessagesKey);
    if (!messages || plist_get_node_type(messages) != PLIST_ARRAY) return true;
    return RemoveDeleted(messages) == 0 || plist_array_get_size(messages) > 0;
}

void KeepLiveRecords(plist_t records) {
    if (!records || plist_get_node_type(records) != PLIST_ARRAY) return;
    // From the end, so that removing shifts only records already looked at.
    for (std::uint32_t i = plist_array_get_size(records); i-- > 0;) {
        if (!KeepLiveRecord(plist_array_get_item(records, i))) plist_array_remove_item(records, i);
    }
}

}  // namespace service

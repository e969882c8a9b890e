#include "domain/deleted_records.h"

#include "domain/record_values.h"

#include <algorithm>

const char* DeletedMarkWord(DeletedMark mark) {
    switch (mark) {
        case DeletedMark::kRecentlyDeleted: return kRecentlyDeletedWord;
        case DeletedMark::kCarved: return kCarvedWord;
        case DeletedMark::kLive: break;
    }
    return "";
}

bool HoldsDeleted(const NkBase& record) {
    if (record.IsDeleted()) return true;
    const auto* conversation = dynamic_cast<const Sms*>(&record);
    if (!conversation) return false;
    return std::any_of(conversation->messages.begin(), conversation->messages.end(),
                       [](const std::unique_ptr<Message>& message) { return message && message->IsDeleted(); });
}

size_t CountHoldingDeleted(const RecordList& records) {
    return static_cast<size_t>(std::count_if(records.begin(), records.end(), [](const std::unique_ptr<NkBase>& record) {
        return record && HoldsDeleted(*record);
    }));
}

size_t CountDeleted(const RecordList& records) {
    size_t deleted = 0;
    for (const std::unique_ptr<NkBase>& record : records) {
        const auto* conversation = dynamic_cast<const Sms*>(record.get());
        if (!conversation) {
            deleted += record && record->IsDeleted() ? 1 : 0;
            continue;
        }
        deleted += static_cast<size_t>(
            std::count_if(conversation->messages.begin(), conversation->messages.end(),
                          [](const std::unique_ptr<Message>& message) { return message && message->IsDeleted(); }));
    }
    return deleted;
}

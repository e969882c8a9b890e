#include "domain/carved_records.h"

#include <algorithm>
#include <map>

namespace {

using Messages = std::vector<std::unique_ptr<Message>>;

// Inserts each carved message after the messages dated no later than it.
// The dates are "YYYY-MM-DD hh:mm:ss" texts, which sort as the times do; an
// undated message reads "" and so goes first, as the service orders them.
void MergeByDate(Messages* carved, Messages* messages) {
    for (std::unique_ptr<Message>& message : *carved) {
        const auto at = std::upper_bound(messages->begin(), messages->end(), message->date,
                                         [](const wxString& date, const std::unique_ptr<Message>& other) {
                                             return date < other->date;
                                         });
        messages->insert(at, std::move(message));
    }
    carved->clear();
}

void AddCarvedMessages(RecordList* carved, RecordList* conversations) {
    // The live conversations by their parties; null where several share them.
    std::map<wxString, Sms*> live_by_parties;
    for (const std::unique_ptr<NkBase>& record : *conversations) {
        auto* conversation = dynamic_cast<Sms*>(record.get());
        if (!conversation || conversation->IsDeleted() || conversation->phone.empty()) continue;
        auto [found, added] = live_by_parties.emplace(conversation->phone, conversation);
        if (!added) found->second = nullptr;
    }
    for (std::unique_ptr<NkBase>& record : *carved) {
        auto* conversation = dynamic_cast<Sms*>(record.get());
        const auto live = conversation ? live_by_parties.find(conversation->phone) : live_by_parties.end();
        if (live != live_by_parties.end() && live->second) {
            MergeByDate(&conversation->messages, &live->second->messages);
        } else {
            conversations->push_back(std::move(record));
        }
    }
}

}  // namespace

void AddCarvedRecords(int code, RecordList* carved, RecordList* records) {
    if (code == kKindMessages) {
        AddCarvedMessages(carved, records);
    } else {
        for (std::unique_ptr<NkBase>& record : *carved) records->push_back(std::move(record));
    }
    carved->clear();
}

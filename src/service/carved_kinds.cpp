#include "service/carved_kinds.h"

#include "domain/kind_code.h"
#include "service/carved_database.h"

#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>

namespace service {
namespace {

// What a record says, the deleted mark aside, as one text: two records with
// the same text show the same.
void AppendNode(plist_t node, std::string* out) {
    switch (plist_get_node_type(node)) {
        case PLIST_STRING: {
            const char* text = plist_get_string_ptr(node, nullptr);
            out->append("s").append(text ? text : "");
            break;
        }
        case PLIST_UINT: {
            std::uint64_t number = 0;
            plist_get_uint_val(node, &number);
            out->append("u").append(std::to_string(number));
            break;
        }
        case PLIST_BOOLEAN: {
            std::uint8_t flag = 0;
            plist_get_bool_val(node, &flag);
            out->append(flag ? "t" : "f");
            break;
        }
        case PLIST_ARRAY: {
            out->append("[");
            for (uint32_t i = 0; i < plist_array_get_size(node); ++i) AppendNode(plist_array_get_item(node, i), out);
            out->append("]");
            break;
        }
        case PLIST_DICT: {
            out->append("{");
            plist_dict_iter iter = nullptr;
            plist_dict_new_iter(node, &iter);
            for (;;) {
                char* key = nullptr;
                plist_t item = nullptr;
                plist_dict_next_item(node, iter, &key, &item);
                if (!key) break;
                if (std::strcmp(key, kDeletedKey) != 0) {
                    out->append(key).append("=");
                    AppendNode(item, out);
                }
                std::free(key);
            }
            std::free(iter);
            out->append("}");
            break;
        }
        default: out->append("?"); break;
    }
    out->push_back('\0');
}

std::string RecordText(plist_t record) {
    std::string text;
    AppendNode(record, &text);
    return text;
}

PlistPtr CarveByKind(BackupSource& backup, int kind, const std::atomic<bool>* stop) {
    switch (kind) {
        case kKindCallHistory: return CarveCallHistoryKind(backup, stop);
        case kKindContacts: return CarveContactsKind(backup, stop);
        case kKindMessages: return CarveMessagesKind(backup, stop);
        case kKindNotes: return CarveNotesKind(backup, stop);
        case kKindSafari: return CarveSafariKind(backup, stop);
        case kKindCalendar: return CarveCalendarKind(backup, stop);
        case kKindReminders: return CarveRemindersKind(backup, stop);
        case kKindVoiceMemos: return CarveVoiceMemosKind(backup, stop);
        default: return PlistPtr(plist_new_array());
    }
}

std::string TextOf(plist_t dict, const char* key) {
    plist_t node = dict ? plist_dict_get_item(dict, key) : nullptr;
    const char* text = node ? plist_get_string_ptr(node, nullptr) : nullptr;
    return text ? text : "";
}

// What a message says for this comparison: its text, date and direction.
std::string MessageText(plist_t message) {
    std::uint64_t type = 0;
    if (plist_t node = plist_dict_get_item(message, "type")) plist_get_uint_val(node, &type);
    return TextOf(message, "text") + '\0' + TextOf(message, "date") + '\0' + std::to_string(type);
}

void ForEachMessageOf(plist_t conversation, const std::function<void(plist_t)>& take) {
    plist_t messages = plist_get_node_type(conversation) == PLIST_DICT ? plist_dict_get_item(conversation, "message")
                                                                        : nullptr;
    if (!messages || plist_get_node_type(messages) != PLIST_ARRAY) return;
    for (uint32_t i = 0; i < plist_array_get_size(messages); ++i) take(plist_array_get_item(messages, i));
}

PlistPtr KeepNewMessages(plist_t carved, const LiveRecordKeys& live) {
    PlistPtr kept(plist_new_array());
    for (uint32_t i = 0; i < plist_array_get_size(carved); ++i) {
        plist_t conversation = plist_array_get_item(carved, i);
        PlistPtr copy(plist_copy(conversation));
        PlistPtr messages(plist_new_array());
        ForEachMessageOf(conversation, [&](plist_t message) {
            if (live.Says(message)) return;
            plist_t marked = plist_copy(message);
            plist_dict_set_item(marked, kDeletedKey, plist_new_string(kCarved));
            plist_array_append_item(messages.get(), marked);
        });
        if (plist_array_get_size(messages.get()) == 0) continue;
        plist_dict_set_item(copy.get(), "message", messages.release());
        // The conversation holds carved messages only: it is carved too.
        plist_dict_set_item(copy.get(), kDeletedKey, plist_new_string(kCarved));
        plist_array_append_item(kept.get(), copy.release());
    }
    return kept;
}

PlistPtr KeepNewRecords(int kind, plist_t carved, const LiveRecordKeys& live) {
    if (kind == kKindMessages) return KeepNewMessages(carved, live);
    // An older version of a live row differs from it only in columns no
    // record shows (a read flag, a counter): it says the same and is left
    // out. Two carved records that say the same were two rows: both stay.
    PlistPtr kept(plist_new_array());
    for (uint32_t i = 0; i < plist_array_get_size(carved); ++i) {
        plist_t record = plist_array_get_item(carved, i);
        if (live.Says(record)) continue;
        plist_t copy = plist_copy(record);
        plist_dict_set_item(copy, kDeletedKey, plist_new_string(kCarved));
        plist_array_append_item(kept.get(), copy);
    }
    return kept;
}

// The carved records before any comparison; null when there are none to
// compare, or a stop was asked.
PlistPtr CarvedToCompare(BackupSource& backup, int kind, const std::atomic<bool>* stop) {
    if (backup.locked() || !backup.info().readable) return nullptr;
    PlistPtr carved = CarveByKind(backup, kind, stop);
    if (!carved || StopAsked(stop) || plist_array_get_size(carved.get()) == 0) return nullptr;
    return carved;
}

}  // namespace

LiveRecordKeys::LiveRecordKeys(int kind) : by_message_(kind == kKindMessages) {}

void LiveRecordKeys::Add(plist_t record) {
    if (by_message_) {
        ForEachMessageOf(record, [this](plist_t message) { seen_.insert(MessageText(message)); });
    } else {
        seen_.insert(RecordText(record));
    }
}

bool LiveRecordKeys::Says(plist_t record) const {
    return seen_.count(by_message_ ? MessageText(record) : RecordText(record)) > 0;
}

PlistPtr CarveKind(BackupSource& backup, int kind, plist_t live, const std::atomic<bool>* stop) {
    PlistPtr carved = CarvedToCompare(backup, kind, stop);
    if (!carved) return PlistPtr(plist_new_array());
    // Only now that there is something to compare: most kinds carve nothing.
    LiveRecordKeys keys(kind);
    if (live && plist_get_node_type(live) == PLIST_ARRAY) {
        for (uint32_t i = 0; i < plist_array_get_size(live); ++i) keys.Add(plist_array_get_item(live, i));
    }
    return KeepNewRecords(kind, carved.get(), keys);
}

PlistPtr CarveKind(BackupSource& backup, int kind, const LiveRecordKeys& live, const std::atomic<bool>* stop) {
    PlistPtr carved = CarvedToCompare(backup, kind, stop);
    if (!carved) return PlistPtr(plist_new_array());
    return KeepNewRecords(kind, carved.get(), live);
}

}  // namespace service

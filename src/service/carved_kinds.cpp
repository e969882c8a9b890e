#include "service/carved_kinds.h"

#include "domain/kind_code.h"
#include "service/carved_database.h"
#include "service/sqlite_bytes.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>

namespace service {
namespace {

// What a record says, the deleted mark aside, added piece by piece to a
// 64-bit key: two records that show the same have the same key. A key, not
// the text itself, is what the live records leave behind, so that a kind of
// hundreds of thousands of records costs no string each; two records that
// say different things share a key once in 2^64.
class SayingKey {
public:
    void Add(std::string_view piece) { key_ = sqlite::HashBytes(piece, key_); }
    void Add(std::uint64_t number) {
        char bytes[sizeof number];
        std::memcpy(bytes, &number, sizeof number);
        Add(std::string_view(bytes, sizeof bytes));
    }
    std::uint64_t key() const { return key_; }

private:
    std::uint64_t key_ = 0xcbf29ce484222325ull;
};

std::string_view StringOf(plist_t node) {
    const char* text = node ? plist_get_string_ptr(node, nullptr) : nullptr;
    return text ? std::string_view(text) : std::string_view();
}

void AddNode(plist_t node, SayingKey* key) {
    switch (plist_get_node_type(node)) {
        case PLIST_STRING:
            key->Add("s");
            key->Add(StringOf(node));
            break;
        case PLIST_UINT: {
            std::uint64_t number = 0;
            plist_get_uint_val(node, &number);
            key->Add("u");
            key->Add(number);
            break;
        }
        case PLIST_BOOLEAN: {
            std::uint8_t flag = 0;
            plist_get_bool_val(node, &flag);
            key->Add(flag ? "t" : "f");
            break;
        }
        case PLIST_ARRAY:
            key->Add("[");
            for (uint32_t i = 0; i < plist_array_get_size(node); ++i) AddNode(plist_array_get_item(node, i), key);
            key->Add("]");
            break;
        case PLIST_DICT: {
            key->Add("{");
            plist_dict_iter iter = nullptr;
            plist_dict_new_iter(node, &iter);
            for (;;) {
                char* name = nullptr;
                plist_t item = nullptr;
                plist_dict_next_item(node, iter, &name, &item);
                if (!name) break;
                if (std::strcmp(name, kDeletedKey) != 0) {
                    key->Add(std::string_view(name));
                    AddNode(item, key);
                }
                std::free(name);
            }
            std::free(iter);
            key->Add("}");
            break;
        }
        default: key->Add("?"); break;
    }
}

std::uint64_t RecordKey(plist_t record) {
    SayingKey key;
    AddNode(record, &key);
    return key.key();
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

// What a message says for this comparison: its text, date and direction.
std::uint64_t MessageKey(plist_t message) {
    std::uint64_t type = 0;
    if (plist_t node = plist_dict_get_item(message, "type")) plist_get_uint_val(node, &type);
    SayingKey key;
    key.Add(StringOf(plist_dict_get_item(message, "text")));
    key.Add(StringOf(plist_dict_get_item(message, "date")));
    key.Add(type);
    return key.key();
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
        ForEachMessageOf(record, [this](plist_t message) { keys_.push_back(MessageKey(message)); });
    } else {
        keys_.push_back(RecordKey(record));
    }
    sorted_ = false;
}

bool LiveRecordKeys::Says(plist_t record) const {
    if (!sorted_) {
        std::sort(keys_.begin(), keys_.end());
        sorted_ = true;
    }
    return std::binary_search(keys_.begin(), keys_.end(), by_message_ ? MessageKey(record) : RecordKey(record));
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

// Kind 2: one dictionary per conversation, most recent first, with the keys
// phone (its handles, comma-separated), another (the names the address book
// gives them) and message (in time order: country, service, text, date and
// type, 0 received and 1 sent; then, only where a message has them,
// attachments, reactions, edited, unsent and deleted, for a message the user
// deleted that iOS still keeps). Most messages have none of the last five:
// leaving them out keeps a large database's records small.
#include "service/backup_paths.h"
#include "service/carved_database.h"
#include "service/carved_kinds.h"
#include "service/carved_rows.h"
#include "service/contact_directory.h"
#include "service/deleted_mark.h"
#include "service/held_messages.h"
#include "service/kind_readers.h"
#include "service/message_attachments.h"
#include "service/message_links.h"
#include "service/newest_first.h"
#include "service/record_builder.h"
#include "service/sms_reactions.h"
#include "service/sms_reader.h"
#include "service/time_text.h"
#include "service/typedstream_text.h"
#include "service/utf8_text.h"

#include <algorithm>
#include <map>
#include <optional>

namespace service {
namespace {

std::string Join(const std::vector<std::string>& parts) {
    std::string joined;
    for (const std::string& part : parts) {
        if (part.empty()) continue;
        if (!joined.empty()) joined += ", ";
        joined += part;
    }
    return joined;
}

// A message already made into its dictionary, with what orders it.
struct BuiltMessage {
    double date;
    std::int64_t row;
    PlistPtr dict;
};

// Its live messages as read: far smaller than their dictionaries, which are
// made only when the conversation is handed out.
struct HeldConversation {
    std::vector<HeldMessages::Held> messages;
    double last = kUndated;
};

// who: the contact's name, else the number or e-mail; empty when sent.
PlistPtr ReactionRecords(const std::vector<ReactionRecord>& reactions, const ContactDirectory& directory) {
    RecordArray records;
    for (const ReactionRecord& reaction : reactions) {
        std::string who = reaction.from_me ? std::string() : directory.NameFor(reaction.handle);
        if (who.empty() && !reaction.from_me) who = reaction.handle;
        RecordDict record;
        record.Text("who", who).Text("which", reaction.which).Uint("type", reaction.from_me ? 1 : 0);
        records.Append(record.Release());
    }
    return records.Release();
}

PlistPtr MessageDict(const MessageRecord& message, BackupSource& backup, const ContactDirectory& directory) {
    RecordDict record;
    record.Text("country", message.country)
        .Text("service", message.service)
        .Text("text", message.text)
        .Text("date", message.unix_date ? LocalTimeText(*message.unix_date) : std::string())
        .Uint("type", message.from_me ? 1 : 0);
    if (!message.attachments.empty()) record.Child("attachments", AttachmentRecords(backup, message.attachments));
    if (!message.reactions.empty()) record.Child("reactions", ReactionRecords(message.reactions, directory));
    if (message.edited) record.Uint("edited", 1);
    if (message.unsent) record.Uint("unsent", 1);
    if (message.recently_deleted) record.Text(kDeletedKey, kRecentlyDeleted);
    return record.Release();
}

template <class Dated>
void SortByDate(std::vector<Dated>* messages) {
    std::stable_sort(messages->begin(), messages->end(), [](const Dated& a, const Dated& b) {
        if (a.date != b.date) return a.date < b.date;
        return a.row < b.row;
    });
}

PlistPtr ConversationDict(const std::vector<std::string>& handles, const ContactDirectory& directory,
                          PlistPtr messages) {
    std::vector<std::string> names;
    for (const std::string& handle : handles) names.push_back(directory.NameFor(handle));
    RecordDict record;
    record.Text("phone", Join(handles)).Text("another", Join(names)).Child("message", std::move(messages));
    return record.Release();
}

}  // namespace

void ReadMessagesKind(BackupSource& backup, const RecordSink& take, bool carving_follows) {
    // Each message is kept as read, not as its dictionary, until all are in
    // (the order of conversations needs every date); then each conversation
    // is made and handed out alone, so that a large database never exists
    // whole as dictionaries.
    HeldMessages store;
    std::vector<HeldConversation> held;
    const std::shared_ptr<const ContactDirectory> contacts = backup.contact_directory();
    const ContactDirectory& directory = *contacts;
    const MessageSink sink = [&](size_t conversation, MessageRecord&& message) {
        if (conversation >= held.size()) held.resize(conversation + 1);
        held[conversation].messages.push_back(store.Hold(std::move(message)));
    };
    std::vector<ConversationRecord> conversations;
    {
        std::unique_ptr<StoredDatabase> sms = backup.OpenDatabase(kSmsDatabase.domain, kSmsDatabase.relative_path);
        if (!sms) return;
        const bool chat_layout = IsChatLayout(sms->db());
        // Read while the database is open: the carve would otherwise make
        // a second image of it for these few tables.
        if (carving_follows && chat_layout) backup.hand_over().KeepMessageLinks(ReadLiveMessageLinks(sms->db()));
        conversations = chat_layout ? ReadChatLayout(sms->db(), sink) : ReadSingleTableLayout(sms->db(), sink);
    }
    if (conversations.empty()) return;
    held.resize(conversations.size());

    std::vector<size_t> order(conversations.size());
    for (size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
        SortByDate(&held[i].messages);
        if (!held[i].messages.empty()) held[i].last = held[i].messages.back().date;
    }
    // Most recent conversation first; one without messages goes last.
    std::stable_sort(order.begin(), order.end(), [&held](size_t a, size_t b) {
        const bool empty_a = held[a].messages.empty(), empty_b = held[b].messages.empty();
        if (empty_a != empty_b) return empty_b;
        return held[a].last > held[b].last;
    });

    for (size_t index : order) {
        RecordArray messages;
        for (HeldMessages::Held& message : held[index].messages)
            messages.Append(MessageDict(store.Release(std::move(message)), backup, directory));
        std::vector<HeldMessages::Held>().swap(held[index].messages);
        take(ConversationDict(conversations[index].handles, directory, messages.Release()));
    }
}

PlistPtr ReadMessagesKind(BackupSource& backup) {
    RecordArray records;
    ReadMessagesKind(backup, [&records](PlistPtr conversation) { records.Append(std::move(conversation)); });
    return records.Release();
}

namespace {

const std::vector<std::string_view> kCarvedMessageColumns = {
    "ROWID", "text", "attributedBody", "handle_id", "service", "is_from_me", "date", "associated_message_type"};

// The text column, else the archived body when it survived; never guessed.
std::string CarvedMessageText(const CarvedRow& row) {
    std::string text = row.Text(1);
    if (text.empty()) text = RepairUtf8(TypedstreamText(row.Bytes(2)));
    return TextWithoutObjectMarks(std::move(text));
}

}  // namespace

PlistPtr CarveMessagesKind(BackupSource& backup, const std::atomic<bool>* stop) {
    RecordArray records;
    // Taken first, so that they are freed however the carve ends.
    std::optional<CarvedMessageLinks> live_links = backup.hand_over().TakeMessageLinks();
    sqlite::CarveReport report;
    if (!CarveStoredDatabase(backup, kSmsDatabase, stop, &report)) return records.Release();
    std::vector<CarvedRow> rows = CarvedRowsOf(report, "message", kCarvedMessageColumns);
    if (rows.empty()) return records.Release();

    if (!live_links) {
        std::unique_ptr<StoredDatabase> sms = backup.OpenDatabase(kSmsDatabase.domain, kSmsDatabase.relative_path);
        // The single table of iOS 5 names no handles or chats to carve by.
        if (!sms || !IsChatLayout(sms->db())) return records.Release();
        live_links = ReadLiveMessageLinks(sms->db());
    }
    CarvedMessageLinks& links = *live_links;
    AddCarvedMessageLinks(report, &links);
    const std::shared_ptr<const ContactDirectory> contacts = backup.contact_directory();
    const ContactDirectory& directory = *contacts;

    // By chat, then by party under negative keys no chat has; messages with
    // neither go to one conversation whose parties are unknown.
    struct CarvedConversation {
        std::vector<std::string> handles;
        std::vector<BuiltMessage> messages;
    };
    std::map<std::int64_t, CarvedConversation> conversations;
    CarvedConversation unknown;
    for (const CarvedRow& row : rows) {
        if (IsTapback(row.Int(7).value_or(0))) continue;
        MessageRecord message;
        message.row = row.rowid().value_or(0);
        message.text = CarvedMessageText(row);
        message.service = row.Text(4);
        message.from_me = row.Int(5).value_or(0) != 0;
        if (const std::optional<std::int64_t> date = row.Int(6); date && *date != 0)
            message.unix_date = UnixFromCocoaMessageDate(*date);
        const std::int64_t handle_id = row.Int(3).value_or(0);
        auto handle = links.handles.find(handle_id);
        const bool handle_known = handle_id != 0 && handle != links.handles.end();
        if (handle_known) message.country = handle->second.country;
        const std::optional<std::int64_t> chat = CarvedMessageChat(links, row.rowid(), row.Int(6));

        CarvedConversation* conversation = &unknown;
        if (chat) {
            conversation = &conversations[*chat];
            if (conversation->handles.empty()) conversation->handles = links.chat_parties[*chat];
        } else if (handle_known) {
            conversation = &conversations[-handle_id - 1];
        }
        if (conversation->handles.empty() && handle_known && conversation != &unknown)
            conversation->handles.push_back(handle->second.id);
        const double date = DateOrUndated(message.unix_date);
        conversation->messages.push_back({date, message.row, MessageDict(message, backup, directory)});
    }

    std::vector<CarvedConversation*> order;
    for (auto& entry : conversations) order.push_back(&entry.second);
    for (CarvedConversation* conversation : order) SortByDate(&conversation->messages);
    std::stable_sort(order.begin(), order.end(), [](const CarvedConversation* a, const CarvedConversation* b) {
        return a->messages.back().date > b->messages.back().date;
    });
    const auto append = [&](CarvedConversation& conversation, bool parties_unknown) {
        RecordArray messages;
        for (BuiltMessage& message : conversation.messages) messages.Append(std::move(message.dict));
        PlistPtr record = ConversationDict(conversation.handles, directory, messages.Release());
        if (parties_unknown) plist_dict_set_item(record.get(), kUnknownConversationKey, plist_new_uint(1));
        records.Append(std::move(record));
    };
    for (CarvedConversation* conversation : order) append(*conversation, false);
    if (!unknown.messages.empty()) {
        SortByDate(&unknown.messages);
        append(unknown, true);
    }
    return records.Release();
}

}  // namespace service

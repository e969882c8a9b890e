// Kind 2: one dictionary per conversation, most recent first, with the keys
// phone (its handles, comma-separated), another (the names the address book
// gives them) and message (in time order: country, service, text, date and
// type, 0 received and 1 sent; deleted, for a message the user deleted that
// iOS still keeps).
#include "service/backup_paths.h"
#include "service/contact_directory.h"
#include "service/deleted_mark.h"
#include "service/kind_readers.h"
#include "service/newest_first.h"
#include "service/record_builder.h"
#include "service/sms_reader.h"
#include "service/time_text.h"

#include <algorithm>

namespace service {
namespace {

ContactDirectory LoadDirectory(BackupSource& backup) {
    std::unique_ptr<StoredDatabase> book =
        backup.OpenDatabase(kAddressBook.domain, kAddressBook.relative_path);
    if (!book) return ContactDirectory();
    return ContactDirectory(ReadAddressBook(book->db(), AddressBookDetail::kNamesAndHandles));
}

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

struct BuiltConversation {
    std::vector<BuiltMessage> messages;
    double last = kUndated;
};

PlistPtr MessageDict(const MessageRecord& message) {
    RecordDict record;
    record.Text("country", message.country)
        .Text("service", message.service)
        .Text("text", message.text)
        .Text("date", message.unix_date ? LocalTimeText(*message.unix_date) : std::string())
        .Uint("type", message.from_me ? 1 : 0);
    if (message.recently_deleted) record.Text(kDeletedKey, kRecentlyDeleted);
    return record.Release();
}

}  // namespace

PlistPtr ReadMessagesKind(BackupSource& backup) {
    RecordArray records;
    // Each message becomes its dictionary as soon as it is read: a large
    // database is never held a second time as records.
    std::vector<BuiltConversation> built;
    const MessageSink sink = [&built](size_t conversation, MessageRecord&& message) {
        if (conversation >= built.size()) built.resize(conversation + 1);
        const double date = DateOrUndated(message.unix_date);
        built[conversation].messages.push_back({date, message.row, MessageDict(message)});
    };
    std::vector<ConversationRecord> conversations;
    {
        std::unique_ptr<StoredDatabase> sms = backup.OpenDatabase(kSmsDatabase.domain, kSmsDatabase.relative_path);
        if (!sms) return records.Release();
        conversations = IsChatLayout(sms->db()) ? ReadChatLayout(sms->db(), sink)
                                                : ReadSingleTableLayout(sms->db(), sink);
    }
    if (conversations.empty()) return records.Release();
    built.resize(conversations.size());

    std::vector<size_t> order(conversations.size());
    for (size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
        std::vector<BuiltMessage>& messages = built[i].messages;
        std::stable_sort(messages.begin(), messages.end(), [](const BuiltMessage& a, const BuiltMessage& b) {
            if (a.date != b.date) return a.date < b.date;
            return a.row < b.row;
        });
        if (!messages.empty()) built[i].last = messages.back().date;
    }
    // Most recent conversation first; one without messages goes last.
    std::stable_sort(order.begin(), order.end(), [&built](size_t a, size_t b) {
        const bool empty_a = built[a].messages.empty(), empty_b = built[b].messages.empty();
        if (empty_a != empty_b) return empty_b;
        return built[a].last > built[b].last;
    });

    const ContactDirectory directory = LoadDirectory(backup);
    for (size_t index : order) {
        std::vector<std::string> names;
        for (const std::string& handle : conversations[index].handles) names.push_back(directory.NameFor(handle));
        RecordArray messages;
        for (BuiltMessage& message : built[index].messages) messages.Append(std::move(message.dict));
        built[index].messages.clear();
        RecordDict record;
        record.Text("phone", Join(conversations[index].handles))
            .Text("another", Join(names))
            .Child("message", messages.Release());
        records.Append(record.Release());
    }
    return records.Release();
}

}  // namespace service

// Kind 2: one dictionary per conversation, most recent first, with the keys
// phone (its handles, comma-separated), another (the names the address book
// gives them) and message (in time order: country, service, text, date and
// type, 0 received and 1 sent).
#include "service/backup_paths.h"
#include "service/contact_directory.h"
#include "service/kind_readers.h"
#include "service/record_builder.h"
#include "service/sms_reader.h"
#include "service/time_text.h"

#include <algorithm>
#include <limits>

namespace service {
namespace {

constexpr double kNoDate = -std::numeric_limits<double>::infinity();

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

double DateOf(const MessageRecord& message) { return message.unix_date.value_or(kNoDate); }

PlistPtr MessageArray(const std::vector<MessageRecord>& messages) {
    RecordArray array;
    for (const MessageRecord& message : messages) {
        RecordDict record;
        record.Text("country", message.country)
            .Text("service", message.service)
            .Text("text", message.text)
            .Text("date", message.unix_date ? LocalTimeText(*message.unix_date) : std::string())
            .Uint("type", message.from_me ? 1 : 0);
        array.Append(record.Release());
    }
    return array.Release();
}

}  // namespace

PlistPtr ReadMessagesKind(BackupSource& backup) {
    RecordArray records;
    std::vector<ConversationRecord> conversations;
    {
        std::unique_ptr<StoredDatabase> sms = backup.OpenDatabase(kSmsDatabase.domain, kSmsDatabase.relative_path);
        if (!sms) return records.Release();
        conversations = IsChatLayout(sms->db()) ? ReadChatLayout(sms->db()) : ReadSingleTableLayout(sms->db());
    }
    if (conversations.empty()) return records.Release();

    for (ConversationRecord& conversation : conversations) {
        std::stable_sort(conversation.messages.begin(), conversation.messages.end(),
                         [](const MessageRecord& a, const MessageRecord& b) {
                             if (DateOf(a) != DateOf(b)) return DateOf(a) < DateOf(b);
                             return a.row < b.row;
                         });
    }
    // Most recent conversation first; one without messages goes last.
    std::stable_sort(conversations.begin(), conversations.end(),
                     [](const ConversationRecord& a, const ConversationRecord& b) {
                         const double last_a = a.messages.empty() ? kNoDate : DateOf(a.messages.back());
                         const double last_b = b.messages.empty() ? kNoDate : DateOf(b.messages.back());
                         if (a.messages.empty() != b.messages.empty()) return b.messages.empty();
                         return last_a > last_b;
                     });

    const ContactDirectory directory = LoadDirectory(backup);
    for (const ConversationRecord& conversation : conversations) {
        std::vector<std::string> names;
        for (const std::string& handle : conversation.handles) names.push_back(directory.NameFor(handle));
        RecordDict record;
        record.Text("phone", Join(conversation.handles))
            .Text("another", Join(names))
            .Child("message", MessageArray(conversation.messages));
        records.Append(record.Release());
    }
    return records.Release();
}

}  // namespace service

// Kind 1: every person of the address book, with the keys name,
// organization, department, note, birthday, jobTitle, nickName, creationDate
// and properties (a dictionary from readable label to value).
#include "service/address_book_reader.h"
#include "service/backup_paths.h"
#include "service/backup_source.h"
#include "service/kind_readers.h"
#include "service/record_builder.h"
#include "service/time_text.h"

#include <set>

namespace service {
namespace {

// A dictionary cannot hold a key twice, yet a person may have two "Home"
// values: the second becomes "Home (2)", so that no value is lost.
PlistPtr PropertiesDict(const std::vector<ContactProperty>& properties) {
    RecordDict dict;
    std::set<std::string> used;
    for (const ContactProperty& property : properties) {
        std::string key = property.label;
        for (int n = 2; !used.insert(key).second; ++n) {
            key = property.label + " (" + std::to_string(n) + ")";
        }
        dict.Text(key.c_str(), property.value);
    }
    return dict.Release();
}

}  // namespace

PlistPtr ContactRecords(const std::vector<ContactRecord>& contacts) {
    RecordArray records;
    for (const ContactRecord& contact : contacts) {
        RecordDict record;
        record.Text("name", ContactDisplayName(contact))
            .Text("organization", contact.organization)
            .Text("department", contact.department)
            .Text("note", contact.note)
            .Text("birthday", contact.birthday)
            .Text("jobTitle", contact.job_title)
            .Text("nickName", contact.nickname)
            .Text("creationDate", contact.creation_date ? LocalTimeText(*contact.creation_date) : "")
            .Child("properties", PropertiesDict(contact.properties));
        records.Append(record.Release());
    }
    return records.Release();
}

PlistPtr ReadContactsKind(BackupSource& backup, bool carving_follows) {
    std::unique_ptr<StoredDatabase> book =
        backup.OpenDatabase(kAddressBook.domain, kAddressBook.relative_path);
    if (!book) return PlistPtr(plist_new_array());
    LiveAddressBook live;
    live.people = ReadAddressBook(book->db());
    PlistPtr records = ContactRecords(live.people);
    if (carving_follows) {
        live.labels = ReadContactLabels(book->db());
        backup.hand_over().KeepLiveAddressBook(std::move(live));
    }
    return records;
}

}  // namespace service

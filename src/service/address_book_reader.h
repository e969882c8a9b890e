// Reads people from AddressBook.sqlitedb (the same design from iOS 5 to 18):
// ABPerson rows and their multi-values (phones, e-mails, addresses, ...).
#ifndef QUILLORY_SERVICE_ADDRESS_BOOK_READER_H
#define QUILLORY_SERVICE_ADDRESS_BOOK_READER_H

#include "service/plist_value.h"
#include "service/sqlite_db.h"

#include <cstdint>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace service {

struct ContactProperty {
    std::string label;  // readable: "Mobile", a custom label, or the kind's word
    std::string value;
};

struct ContactRecord {
    std::int64_t row = 0;
    std::string first, middle, last, prefix, suffix, display_name;
    std::string organization, department, note, job_title, nickname;
    std::string birthday;  // "YYYY-MM-DD", or the stored text when it is no date
    std::optional<double> creation_date;  // Unix seconds
    std::vector<ContactProperty> properties;  // in stored order, labels may repeat
    std::vector<std::string> phones;
    std::vector<std::string> emails;
};

enum class AddressBookDetail {
    kEverything,
    // Names, phone numbers and e-mail addresses only: what finding the
    // person behind a message handle needs.
    kNamesAndHandles,
};

std::vector<ContactRecord> ReadAddressBook(SqliteDb& db, AddressBookDetail detail = AddressBookDetail::kEverything);
std::vector<std::string> AddressBookQueries(SqliteDb& db, AddressBookDetail detail = AddressBookDetail::kEverything);

// ABPerson's columns as every reader of a person takes them, in this order.
inline constexpr const char* kPersonColumns[] = {
    "First",      "Middle", "Last",     "Prefix",   "Suffix",   "DisplayName", "Organization",
    "Department", "Note",   "JobTitle", "Nickname", "Birthday", "CreationDate"};
// A person from the values of kPersonColumns, by index: `text` gives a
// column's text, `number` its number when it holds one. The row is left 0.
ContactRecord PersonFromColumns(const std::function<std::string(size_t)>& text,
                                const std::function<std::optional<double>(size_t)>& number);

// ABMultiValue.property codes of the values a contact's handles come from.
inline constexpr std::int64_t kContactPhoneProperty = 3;
inline constexpr std::int64_t kContactEmailProperty = 4;

// The stored texts of ABMultiValueLabel, by row.
std::unordered_map<std::int64_t, std::string> ReadContactLabels(SqliteDb& db);
// The people of an address book and the stored texts of its labels, as the
// carve of Contacts compares its rows with them.
struct LiveAddressBook {
    std::vector<ContactRecord> people;
    std::unordered_map<std::int64_t, std::string> labels;
};

// The label shown for a value: its stored label made readable, else the
// word for the value's property ("Phone", "E-mail", ...).
std::string ContactValueLabel(std::int64_t property, const std::string& stored_label);

// The name shown for a person: prefix, first, middle, last and suffix; else the
// stored display name, the organization or the nickname.
std::string ContactDisplayName(const ContactRecord& contact);

// The kind's records, in the order given: name, organization, department,
// note, birthday, jobTitle, nickName, creationDate and properties (a
// dictionary from readable label to value, a repeated label numbered).
PlistPtr ContactRecords(const std::vector<ContactRecord>& contacts);

}  // namespace service

#endif

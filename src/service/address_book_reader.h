// Reads people from AddressBook.sqlitedb (the same design from iOS 5 to 18):
// ABPerson rows and their multi-values (phones, e-mails, addresses, ...).
#ifndef QUILLORY_SERVICE_ADDRESS_BOOK_READER_H
#define QUILLORY_SERVICE_ADDRESS_BOOK_READER_H

#include "service/sqlite_db.h"

#include <cstdint>
#include <optional>
#include <string>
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

// The name shown for a person: prefix, first, middle, last and suffix; else the
// stored display name, the organization or the nickname.
std::string ContactDisplayName(const ContactRecord& contact);

}  // namespace service

#endif

// Finds the name of the person behind a message handle: a phone number or an
// e-mail address as the messages database stores it.
#ifndef QUILLORY_SERVICE_CONTACT_DIRECTORY_H
#define QUILLORY_SERVICE_CONTACT_DIRECTORY_H

#include "service/address_book_reader.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace service {

class ContactDirectory {
public:
    ContactDirectory() = default;
    explicit ContactDirectory(const std::vector<ContactRecord>& contacts);

    // The name of the first person (in address-book order) that has the
    // handle, or empty. E-mail addresses compare without regard to case.
    // Phone numbers compare by their digits: equal digit strings, or one
    // ending with the other when the shorter has at least seven digits (a
    // number stored without its country or trunk prefix). The text lives
    // as long as the directory.
    const std::string& NameFor(const std::string& handle) const;

    // Digits of a phone number, "" when the handle is an e-mail address.
    static std::string PhoneDigits(const std::string& handle);

private:
    // A number of seven digits or more, filed under its last seven read as
    // one integer: a call or a message asks for a name once, and a lookup
    // that allocates nothing is most of what that costs.
    struct Phone {
        std::uint32_t suffix;
        size_t name;  // index into names_
        std::string digits;
    };

    const std::string& NameForDigits(const std::string& digits) const;

    std::vector<std::string> names_;
    std::unordered_map<std::string, size_t> emails_;  // lower case -> name
    std::vector<Phone> phones_;                        // by suffix, then by name
    std::unordered_map<std::string, size_t> short_phones_;  // fewer than 7 digits
};

class BackupSource;

// The directory of the backup's address book; empty when it has none. Kinds
// ask BackupSource::contact_directory(), which reads it once per backup.
ContactDirectory ReadContactDirectory(BackupSource& backup);

}  // namespace service

#endif

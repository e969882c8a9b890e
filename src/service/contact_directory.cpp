#include "service/contact_directory.h"

#include "service/ascii_text.h"
#include "service/backup_paths.h"
#include "service/backup_source.h"
#include "service/stored_database.h"

#include <cctype>

namespace service {
namespace {

constexpr size_t kSuffixDigits = 7;

bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

std::string ContactDirectory::PhoneDigits(const std::string& handle) {
    if (handle.find('@') != std::string::npos) return std::string();
    std::string digits;
    for (unsigned char c : handle) {
        if (std::isdigit(c)) digits += static_cast<char>(c);
    }
    return digits;
}

ContactDirectory::ContactDirectory(const std::vector<ContactRecord>& contacts) {
    for (const ContactRecord& contact : contacts) {
        const std::string name = ContactDisplayName(contact);
        if (name.empty()) continue;
        const size_t index = names_.size();
        names_.push_back(name);
        for (const std::string& email : contact.emails) emails_.emplace(AsciiLower(email), index);
        for (const std::string& phone : contact.phones) {
            std::string digits = PhoneDigits(phone);
            if (digits.empty()) continue;
            if (digits.size() < kSuffixDigits) {
                short_phones_.emplace(digits, index);
            } else {
                phones_[digits.substr(digits.size() - kSuffixDigits)].push_back({digits, index});
            }
        }
    }
}

std::string ContactDirectory::NameFor(const std::string& handle) const {
    if (handle.find('@') != std::string::npos) {
        auto found = emails_.find(AsciiLower(handle));
        return found == emails_.end() ? std::string() : names_[found->second];
    }
    const std::string digits = PhoneDigits(handle);
    if (digits.empty()) return std::string();
    if (digits.size() < kSuffixDigits) {
        auto found = short_phones_.find(digits);
        return found == short_phones_.end() ? std::string() : names_[found->second];
    }
    auto bucket = phones_.find(digits.substr(digits.size() - kSuffixDigits));
    if (bucket == phones_.end()) return std::string();
    // An exact match wins over a suffix match; among equals, the first person.
    const Phone* best = nullptr;
    for (const Phone& phone : bucket->second) {
        if (phone.digits == digits) {
            if (!best || best->digits != digits || phone.name < best->name) best = &phone;
        } else if (EndsWith(phone.digits, digits) || EndsWith(digits, phone.digits)) {
            if (!best || (best->digits != digits && phone.name < best->name)) best = &phone;
        }
    }
    return best ? names_[best->name] : std::string();
}

ContactDirectory ReadContactDirectory(BackupSource& backup) {
    std::unique_ptr<StoredDatabase> book = backup.OpenDatabase(kAddressBook.domain, kAddressBook.relative_path);
    if (!book) return ContactDirectory();
    return ContactDirectory(ReadAddressBook(book->db(), AddressBookDetail::kNamesAndHandles));
}

}  // namespace service

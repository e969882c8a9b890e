#include "service/contact_directory.h"

#include "service/ascii_text.h"
#include "service/backup_paths.h"
#include "service/backup_source.h"
#include "service/stored_database.h"

#include <algorithm>
#include <cctype>

namespace service {
namespace {

constexpr size_t kSuffixDigits = 7;

bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The last seven digits as one number; `digits` has at least seven.
std::uint32_t SuffixOf(const std::string& digits) {
    std::uint32_t suffix = 0;
    for (size_t i = digits.size() - kSuffixDigits; i < digits.size(); ++i)
        suffix = suffix * 10 + static_cast<std::uint32_t>(digits[i] - '0');
    return suffix;
}

const std::string& NoName() {
    static const std::string none;
    return none;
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
        std::string name = ContactDisplayName(contact);
        if (name.empty()) continue;
        const size_t index = names_.size();
        names_.push_back(std::move(name));
        for (const std::string& email : contact.emails) emails_.emplace(AsciiLower(email), index);
        for (const std::string& phone : contact.phones) {
            std::string digits = PhoneDigits(phone);
            if (digits.empty()) continue;
            if (digits.size() < kSuffixDigits) {
                short_phones_.emplace(std::move(digits), index);
            } else {
                const std::uint32_t suffix = SuffixOf(digits);
                phones_.push_back({suffix, index, std::move(digits)});
            }
        }
    }
    // Stable: within a suffix the numbers stay in address-book order.
    std::stable_sort(phones_.begin(), phones_.end(),
                     [](const Phone& a, const Phone& b) { return a.suffix < b.suffix; });
}

const std::string& ContactDirectory::NameFor(const std::string& handle) const {
    if (handle.find('@') != std::string::npos) {
        auto found = emails_.find(AsciiLower(handle));
        return found == emails_.end() ? NoName() : names_[found->second];
    }
    return NameForDigits(PhoneDigits(handle));
}

const std::string& ContactDirectory::NameForDigits(const std::string& digits) const {
    if (digits.empty()) return NoName();
    if (digits.size() < kSuffixDigits) {
        auto found = short_phones_.find(digits);
        return found == short_phones_.end() ? NoName() : names_[found->second];
    }
    const std::uint32_t suffix = SuffixOf(digits);
    auto phone = std::lower_bound(phones_.begin(), phones_.end(), suffix,
                                  [](const Phone& candidate, std::uint32_t wanted) { return candidate.suffix < wanted; });
    // An exact match wins over a suffix match; among equals, the first
    // person, which the address-book order of the range gives.
    const Phone* suffix_match = nullptr;
    for (; phone != phones_.end() && phone->suffix == suffix; ++phone) {
        if (phone->digits == digits) return names_[phone->name];
        if (!suffix_match && (EndsWith(phone->digits, digits) || EndsWith(digits, phone->digits))) {
            suffix_match = &*phone;
        }
    }
    return suffix_match ? names_[suffix_match->name] : NoName();
}

ContactDirectory ReadContactDirectory(BackupSource& backup) {
    std::unique_ptr<StoredDatabase> book = backup.OpenDatabase(kAddressBook.domain, kAddressBook.relative_path);
    if (!book) return ContactDirectory();
    return ContactDirectory(ReadAddressBook(book->db(), AddressBookDetail::kNamesAndHandles));
}

}  // namespace service

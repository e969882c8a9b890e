#include "service/address_book_reader.h"

#include "service/ascii_text.h"
#include "service/time_text.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <unordered_map>

namespace service {
namespace {

// ABMultiValue.property codes.
enum Property : std::int64_t {
    kPhone = kContactPhoneProperty,
    kEmail = kContactEmailProperty,
    kAddress = 5,
    kInstantMessage = 13,
    kUrl = 22,
    kRelatedName = 23,
    kSocialProfile = 46,
};

const char* KindWord(std::int64_t property) {
    switch (property) {
        case kPhone: return "Phone";
        case kEmail: return "E-mail";
        case kAddress: return "Address";
        case kInstantMessage: return "Instant Message";
        case kUrl: return "URL";
        case kRelatedName: return "Related Name";
        case kSocialProfile: return "Social Profile";
        default: return "Other";
    }
}

// Built-in labels are stored wrapped: "_$!<Mobile>!$_".
std::string ReadableLabel(const std::string& stored) {
    static const std::string kOpen = "_$!<", kClose = ">!$_";
    if (stored.size() >= kOpen.size() + kClose.size() && stored.compare(0, kOpen.size(), kOpen) == 0 &&
        stored.compare(stored.size() - kClose.size(), kClose.size(), kClose) == 0) {
        return stored.substr(kOpen.size(), stored.size() - kOpen.size() - kClose.size());
    }
    return stored;
}

using Entries = std::vector<std::pair<std::string, std::string>>;  // lower-case key, value

std::string Find(const Entries& entries, const char* key) {
    for (const auto& entry : entries) {
        if (entry.first == key) return entry.second;
    }
    return std::string();
}

// Address parts in the order a postal address is written; parts the list
// does not know follow, the country code (redundant with the country) never.
std::string JoinAddress(const Entries& entries) {
    static const char* const kOrder[] = {"street", "sublocality", "city", "subadministrativearea",
                                         "state",  "zip",         "country"};
    std::vector<std::string> parts;
    for (const char* key : kOrder) {
        std::string part = Find(entries, key);
        if (!part.empty()) parts.push_back(part);
    }
    for (const auto& entry : entries) {
        const bool known = std::find_if(std::begin(kOrder), std::end(kOrder), [&](const char* key) {
                               return entry.first == key;
                           }) != std::end(kOrder);
        if (!known && entry.first != "countrycode" && !entry.second.empty()) parts.push_back(entry.second);
    }
    std::string joined;
    for (const std::string& part : parts) {
        if (!joined.empty()) joined += ", ";
        joined += part;
    }
    return joined;
}

// Instant-message and social-profile values are a user name at a service.
std::string JoinAccount(const Entries& entries) {
    std::string user = Find(entries, "username");
    if (user.empty()) user = Find(entries, "displayname");
    if (user.empty()) user = Find(entries, "url");
    const std::string service = Find(entries, "service");
    if (user.empty()) return service;
    return service.empty() ? user : user + " (" + service + ")";
}

std::string BirthdayText(const std::string& stored) {
    if (stored.empty()) return stored;
    // Cocoa seconds written as text, e.g. "-31536000.0".
    char* end = nullptr;
    const double seconds = std::strtod(stored.c_str(), &end);
    if (end && *end == '\0' && end != stored.c_str()) return CalendarDateText(UnixFromCocoa(seconds));
    // Some stores write the date itself.
    if (stored.size() >= 10 && std::isdigit(static_cast<unsigned char>(stored[0])) && stored[4] == '-' &&
        stored[7] == '-') {
        return stored.substr(0, 10);
    }
    return stored;
}

std::string PersonQuery(SqliteDb& db) {
    std::string columns;
    for (const char* column : kPersonColumns)
        columns += std::string(", ") + (db.HasColumn("ABPerson", column) ? column : "NULL");
    return "SELECT ROWID" + columns + " FROM ABPerson ORDER BY ROWID";
}

std::string MultiValueQuery(SqliteDb& db, AddressBookDetail detail) {
    const char* properties =
        detail == AddressBookDetail::kEverything ? "(3, 4, 5, 13, 22, 23, 46)" : "(3, 4)";
    return "SELECT " + db.ColumnsOrNull("ABMultiValue", {"UID", "record_id", "property", "label", "value"}) +
           " FROM ABMultiValue WHERE property IN " + properties + " ORDER BY record_id, property, " +
           (db.HasColumn("ABMultiValue", "identifier") ? "identifier, " : "") + "UID";
}

const char kLabelQuery[] = "SELECT ROWID, value FROM ABMultiValueLabel";
const char kEntryKeyQuery[] = "SELECT ROWID, value FROM ABMultiValueEntryKey";
const char kEntryQuery[] = "SELECT parent_id, key, value FROM ABMultiValueEntry";

std::unordered_map<std::int64_t, std::string> ReadNames(SqliteDb& db, const char* sql) {
    std::unordered_map<std::int64_t, std::string> names;
    SqliteStatement rows = db.Prepare(sql);
    while (rows.Step()) names[rows.Int(0)] = rows.Text(1);
    return names;
}

std::unordered_map<std::int64_t, Entries> ReadEntries(SqliteDb& db) {
    std::unordered_map<std::int64_t, Entries> entries;
    if (!db.HasColumns("ABMultiValueEntry", {"parent_id", "key", "value"})) return entries;
    const auto keys = ReadNames(db, kEntryKeyQuery);
    SqliteStatement rows = db.Prepare(kEntryQuery);
    while (rows.Step()) {
        auto key = keys.find(rows.Int(1));
        if (key == keys.end()) continue;
        entries[rows.Int(0)].emplace_back(AsciiLower(key->second), rows.Text(2));
    }
    return entries;
}

void ReadProperties(SqliteDb& db, AddressBookDetail detail, std::vector<ContactRecord>* contacts) {
    if (!db.HasColumns("ABMultiValue", {"record_id", "property"})) return;
    std::unordered_map<std::int64_t, size_t> by_row;
    for (size_t i = 0; i < contacts->size(); ++i) by_row[(*contacts)[i].row] = i;
    const bool everything = detail == AddressBookDetail::kEverything;
    const auto labels =
        everything ? ReadContactLabels(db) : std::unordered_map<std::int64_t, std::string>();
    const auto entries = everything ? ReadEntries(db) : std::unordered_map<std::int64_t, Entries>();
    static const Entries kNoEntries;

    SqliteStatement rows = db.Prepare(MultiValueQuery(db, detail));
    while (rows.Step()) {
        auto owner = by_row.find(rows.Int(1));
        if (owner == by_row.end()) continue;
        ContactRecord& contact = (*contacts)[owner->second];
        const std::int64_t property = rows.Int(2);
        auto found_entries = entries.find(rows.Int(0));
        const Entries& parts = found_entries == entries.end() ? kNoEntries : found_entries->second;

        std::string value = rows.Text(4);
        if (value.empty() && property == kAddress) value = JoinAddress(parts);
        if (value.empty() && (property == kInstantMessage || property == kSocialProfile)) {
            value = JoinAccount(parts);
        }
        if (value.empty()) continue;

        std::string label;
        if (!rows.IsNull(3)) {
            auto found_label = labels.find(rows.Int(3));
            if (found_label != labels.end()) label = found_label->second;
        }
        label = ContactValueLabel(property, label);

        if (property == kPhone) contact.phones.push_back(value);
        if (property == kEmail) contact.emails.push_back(value);
        if (everything) contact.properties.push_back({std::move(label), std::move(value)});
    }
}

}  // namespace

std::vector<ContactRecord> ReadAddressBook(SqliteDb& db, AddressBookDetail detail) {
    std::vector<ContactRecord> contacts;
    if (!db.HasTable("ABPerson")) return contacts;
    SqliteStatement rows = db.Prepare(PersonQuery(db));
    while (rows.Step()) {
        // The person's columns follow the row id.
        ContactRecord contact = PersonFromColumns(
            [&rows](size_t column) { return rows.Text(static_cast<int>(column) + 1); },
            [&rows](size_t column) -> std::optional<double> {
                const int at = static_cast<int>(column) + 1;
                if (rows.IsNull(at)) return std::nullopt;
                return rows.Real(at);
            });
        contact.row = rows.Int(0);
        contacts.push_back(std::move(contact));
    }
    ReadProperties(db, detail, &contacts);
    return contacts;
}

ContactRecord PersonFromColumns(const std::function<std::string(size_t)>& text,
                                const std::function<std::optional<double>(size_t)>& number) {
    enum Column {
        kFirst,
        kMiddle,
        kLast,
        kPrefix,
        kSuffix,
        kDisplayName,
        kOrganization,
        kDepartment,
        kNote,
        kJobTitle,
        kNickname,
        kBirthday,
        kCreationDate
    };
    static_assert(std::size(kPersonColumns) == kCreationDate + 1, "one reading per column");
    ContactRecord contact;
    contact.first = text(kFirst);
    contact.middle = text(kMiddle);
    contact.last = text(kLast);
    contact.prefix = text(kPrefix);
    contact.suffix = text(kSuffix);
    contact.display_name = text(kDisplayName);
    contact.organization = text(kOrganization);
    contact.department = text(kDepartment);
    contact.note = text(kNote);
    contact.job_title = text(kJobTitle);
    contact.nickname = text(kNickname);
    contact.birthday = BirthdayText(text(kBirthday));
    if (std::optional<double> created = number(kCreationDate))
        contact.creation_date = UnixFromCocoa(*created);
    return contact;
}

std::unordered_map<std::int64_t, std::string> ReadContactLabels(SqliteDb& db) {
    return db.HasColumn("ABMultiValueLabel", "value")
               ? ReadNames(db, kLabelQuery)
               : std::unordered_map<std::int64_t, std::string>();
}

std::string ContactValueLabel(std::int64_t property, const std::string& stored_label) {
    std::string label = ReadableLabel(stored_label);
    return label.empty() ? KindWord(property) : label;
}

std::vector<std::string> AddressBookQueries(SqliteDb& db, AddressBookDetail detail) {
    if (!db.HasTable("ABPerson")) return {};
    if (detail == AddressBookDetail::kNamesAndHandles) return {PersonQuery(db), MultiValueQuery(db, detail)};
    return {PersonQuery(db), kLabelQuery, kEntryKeyQuery, kEntryQuery, MultiValueQuery(db, detail)};
}

std::string ContactDisplayName(const ContactRecord& contact) {
    std::string name;
    for (const std::string* part :
         {&contact.prefix, &contact.first, &contact.middle, &contact.last, &contact.suffix}) {
        if (part->empty()) continue;
        if (!name.empty()) name += ' ';
        name += *part;
    }
    for (const std::string* fallback : {&contact.display_name, &contact.organization, &contact.nickname}) {
        if (!name.empty()) break;
        name = *fallback;
    }
    return name;
}

}  // namespace service

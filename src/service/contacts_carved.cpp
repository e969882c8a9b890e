// Kind 1 rebuilt from deleted rows of AddressBook.sqlitedb: ABPerson rows,
// each with the phone numbers and e-mails of the ABMultiValue rows, carved
// or live, whose record_id is the person's row. A freed cell loses its row
// id: such a person keeps no values rather than someone else's. Numbers and
// e-mails carved for a person still in the book who no longer has them (a
// number the user removed) come back as a record of that person holding
// those values only, so that nothing in it claims what the person still has.
#include "service/address_book_reader.h"
#include "service/backup_paths.h"
#include "service/carved_database.h"
#include "service/carved_kinds.h"
#include "service/carved_rows.h"

#include <algorithm>
#include <limits>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>

namespace service {
namespace {

struct CarvedValue {
    std::int64_t property = 0;
    std::int64_t identifier = 0;  // the value's place among its property's values
    ContactProperty shown;
};

// The people the book still holds, by their row, and its labels.
struct LiveBook {
    std::vector<ContactRecord> people;
    std::unordered_map<std::int64_t, size_t> by_row;
    std::unordered_map<std::int64_t, std::string> labels;

    const ContactRecord* Person(std::int64_t row) const {
        auto found = by_row.find(row);
        return found == by_row.end() ? nullptr : &people[found->second];
    }
};

// The book the scan's live reading left, else read here.
LiveBook ReadLiveBook(BackupSource& backup) {
    LiveBook book;
    if (std::optional<LiveAddressBook> kept = backup.hand_over().TakeLiveAddressBook()) {
        book.people = std::move(kept->people);
        book.labels = std::move(kept->labels);
    } else if (std::unique_ptr<StoredDatabase> store =
                   backup.OpenDatabase(kAddressBook.domain, kAddressBook.relative_path)) {
        book.people = ReadAddressBook(store->db());
        book.labels = ReadContactLabels(store->db());
    }
    for (size_t i = 0; i < book.people.size(); ++i) book.by_row[book.people[i].row] = i;
    return book;
}

// The carved phone numbers and e-mails by the person's row they name, each
// person's in the order the live reader gives them, a repeated one once.
std::map<std::int64_t, std::vector<CarvedValue>> CarvedValues(const sqlite::CarveReport& report,
                                                              const LiveBook& book) {
    enum Column { kOwner, kProperty, kIdentifier, kLabel, kValue };
    std::map<std::int64_t, std::vector<CarvedValue>> values;
    for (const CarvedRow& row : CarvedRowsOf(
             report, "ABMultiValue", {"record_id", "property", "identifier", "label", "value"})) {
        const std::optional<std::int64_t> owner = row.Int(kOwner), property = row.Int(kProperty);
        if (!owner || (property != kContactPhoneProperty && property != kContactEmailProperty))
            continue;
        CarvedValue value;
        value.property = *property;
        value.identifier = row.Int(kIdentifier).value_or(0);
        value.shown.value = row.Text(kValue);
        if (value.shown.value.empty()) continue;
        std::string stored_label;
        if (const std::optional<std::int64_t> label = row.Int(kLabel)) {
            if (auto found = book.labels.find(*label); found != book.labels.end())
                stored_label = found->second;
        }
        value.shown.label = ContactValueLabel(value.property, stored_label);
        values[*owner].push_back(std::move(value));
    }
    for (auto& [owner, list] : values) {
        std::stable_sort(list.begin(), list.end(), [](const CarvedValue& a, const CarvedValue& b) {
            return std::tie(a.property, a.identifier) < std::tie(b.property, b.identifier);
        });
    }
    return values;
}

bool Holds(const ContactRecord& person, const CarvedValue& value) {
    const std::vector<std::string>& held =
        value.property == kContactPhoneProperty ? person.phones : person.emails;
    return std::find(held.begin(), held.end(), value.shown.value) != held.end();
}

// Adds the values neither `to` nor `live` (may be null) holds yet.
void AddMissing(const std::vector<CarvedValue>& values, const ContactRecord* live,
                ContactRecord* to) {
    for (const CarvedValue& value : values) {
        if (Holds(*to, value) || (live && Holds(*live, value))) continue;
        (value.property == kContactPhoneProperty ? to->phones : to->emails)
            .push_back(value.shown.value);
        to->properties.push_back(value.shown);
    }
}

// What a person shows besides their values.
auto ShownFields(const ContactRecord& person) {
    return std::make_tuple(ContactDisplayName(person), person.organization, person.department,
                           person.note, person.birthday, person.job_title, person.nickname,
                           person.creation_date);
}

bool ShowsNothing(const ContactRecord& person) {
    return person.properties.empty() && ShownFields(person) == ShownFields(ContactRecord());
}

ContactRecord CarvedPerson(const CarvedRow& row) {
    ContactRecord person = PersonFromColumns([&row](size_t column) { return row.Text(column); },
                                             [&row](size_t column) { return row.Real(column); });
    person.row = row.rowid().value_or(0);
    return person;
}

}  // namespace

PlistPtr CarveContactsKind(BackupSource& backup, const std::atomic<bool>* stop) {
    std::vector<ContactRecord> contacts;
    sqlite::CarveReport report;
    if (!CarveStoredDatabase(backup, kAddressBook, stop, &report)) return ContactRecords(contacts);
    const LiveBook book = ReadLiveBook(backup);
    const auto values = CarvedValues(report, book);
    static const std::vector<CarvedValue> kNoValues;
    const std::vector<std::string_view> columns(std::begin(kPersonColumns),
                                                std::end(kPersonColumns));
    std::set<decltype(ShownFields(ContactRecord()))> live_fields;
    for (const ContactRecord& live : book.people) live_fields.insert(ShownFields(live));
    std::set<std::int64_t> carved_people;
    for (const CarvedRow& row : CarvedRowsOf(report, "ABPerson", columns)) {
        ContactRecord person = CarvedPerson(row);
        if (row.rowid()) {
            carved_people.insert(*row.rowid());
            // An older copy of a person still in the book has the values the
            // book gives that person; one equal to it is left out later.
            if (const ContactRecord* live = book.Person(*row.rowid())) {
                person.properties = live->properties;
                person.phones = live->phones;
                person.emails = live->emails;
            }
            auto found = values.find(*row.rowid());
            AddMissing(found == values.end() ? kNoValues : found->second, nullptr, &person);
        } else {
            // Without its key the row cannot be told from a copy of a live
            // person's, which says the same but for the values it cannot join.
            const bool copy_of_live = live_fields.count(ShownFields(person)) > 0;
            if (copy_of_live) continue;
        }
        if (!ShowsNothing(person)) contacts.push_back(std::move(person));
    }
    // Values removed from a person still in the book.
    for (const auto& [owner, list] : values) {
        const ContactRecord* live = book.Person(owner);
        if (!live || carved_people.count(owner)) continue;
        ContactRecord person = *live;
        person.properties.clear();
        person.phones.clear();
        person.emails.clear();
        AddMissing(list, live, &person);
        if (!person.properties.empty()) contacts.push_back(std::move(person));
    }
    // In the book's order; those whose row was lost after the others.
    const auto order = [](const ContactRecord& person) {
        return person.row > 0 ? person.row : std::numeric_limits<std::int64_t>::max();
    };
    std::stable_sort(
        contacts.begin(), contacts.end(),
        [&order](const ContactRecord& a, const ContactRecord& b) { return order(a) < order(b); });
    return ContactRecords(contacts);
}

}  // namespace service

// AddressBook.sqlitedb: people in ABPerson, their phones, e-mails, URLs,
// addresses and accounts in ABMultiValue with labels and address parts in
// side tables; the same design from iOS 5 to 18.
#include "sample_database.h"
#include "sample_deleted.h"
#include "sample_writers.h"

#include <map>

namespace sample {
namespace {

// ABMultiValue.property codes.
constexpr int kPhone = 3, kEmail = 4, kAddress = 5, kInstantMessage = 13, kUrl = 22;

// ABPerson and ABMultiValue are left with their parentheses open, so that the iOS 10+ columns can
// be appended before the closing ");" is added.
std::string Schema(int ios) {
    std::string person =
        "CREATE TABLE ABPerson (ROWID INTEGER PRIMARY KEY AUTOINCREMENT, First TEXT, Last TEXT, Middle TEXT, "
        "FirstPhonetic TEXT, MiddlePhonetic TEXT, LastPhonetic TEXT, Organization TEXT, Department TEXT, "
        "Note TEXT, Kind INTEGER, Birthday TEXT, JobTitle TEXT, Nickname TEXT, Prefix TEXT, Suffix TEXT, "
        "FirstSort TEXT, LastSort TEXT, CreationDate INTEGER, ModificationDate INTEGER, "
        "CompositeNameFallback TEXT, ExternalIdentifier TEXT, ExternalModificationTag TEXT, ExternalUUID TEXT, "
        "StoreID INTEGER, DisplayName TEXT, ExternalRepresentation BLOB, FirstSortSection TEXT, "
        "LastSortSection TEXT, FirstSortLanguageIndex INTEGER DEFAULT 2147483647, "
        "LastSortLanguageIndex INTEGER DEFAULT 2147483647, PersonLink INTEGER DEFAULT -1, ImageURI TEXT, "
        "IsPreferredName INTEGER DEFAULT 1";
    std::string multi_value =
        "CREATE TABLE ABMultiValue (UID INTEGER PRIMARY KEY, record_id INTEGER, property INTEGER, "
        "identifier INTEGER, label INTEGER, value TEXT";
    // Newer stores give rows a guid made by a function that exists only on
    // the device: a writer must supply it.
    if (ios >= 10) {
        person += ", guid TEXT NOT NULL DEFAULT (ab_generate_guid()), PhonemeData TEXT, AlternateBirthday TEXT, "
                  "MapsData TEXT, UNIQUE(guid)";
        multi_value += ", guid TEXT NOT NULL DEFAULT (ab_generate_guid()), UNIQUE(guid)";
    }
    // The single ABStore row inserted here is the only store the schema creates.
    return person + ");" + multi_value +
           ");"
           "CREATE TABLE ABMultiValueLabel (value TEXT, UNIQUE(value));"
           "CREATE TABLE ABMultiValueEntry (parent_id INTEGER, key INTEGER, value TEXT, UNIQUE(parent_id, key));"
           "CREATE TABLE ABMultiValueEntryKey (value TEXT, UNIQUE(value));"
           "CREATE TABLE ABGroup (ROWID INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT, StoreID INTEGER);"
           "CREATE TABLE ABGroupMembers (UID INTEGER PRIMARY KEY, group_id INTEGER, member_type INTEGER, "
           "member_id INTEGER, UNIQUE(group_id, member_type, member_id));"
           "CREATE TABLE ABStore (ROWID INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT, Type INTEGER);"
           "CREATE TABLE _SqliteDatabaseProperties (key TEXT, value TEXT, UNIQUE(key));"
           "CREATE INDEX ABMultiValueRecordIDIndex ON ABMultiValue(record_id);"
           "INSERT INTO ABStore (Name, Type) VALUES ('Local', 0);";
}

// The device's full-text index uses a tokenizer that exists only there;
// every real address book carries it, and touching it fails. It is entered
// into the schema directly, as it cannot be created here.
void AddFullTextIndex(SampleDb& db) {
    // writable_schema allows a row to be put straight into sqlite_master; it is switched off again
    // at once so that later statements use the normal schema rules.
    db.Exec("PRAGMA writable_schema = ON");
    db.Exec(
        "INSERT INTO sqlite_master (type, name, tbl_name, rootpage, sql) VALUES ('table', "
        "'ABPersonFullTextSearch', 'ABPersonFullTextSearch', 0, 'CREATE VIRTUAL TABLE ABPersonFullTextSearch "
        "USING fts4(tokenize=ab_cf_tokenizer language=\"en-US\", First, Last, Organization)')");
    db.Exec("PRAGMA writable_schema = OFF");
}

// Inserts people with their multi-values through prepared statements. Label and entry-key ids are
// cached in maps, and guids_ numbers the guid of every row.
class AddressBookRows {
public:
    AddressBookRows(SampleDb& db, int ios) : db_(db), ios_(ios) {
        const bool guid = ios >= 10;
        // The column list and placeholder count (13 against 12) follow the guid column that Schema
        // adds only from iOS 10 on.
        person_ = db.Prepare(
            std::string("INSERT INTO ABPerson (First, Last, Organization, Department, Note, Kind, Birthday, "
                        "JobTitle, Nickname, CreationDate, ModificationDate, StoreID") +
            (guid ? ", guid) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)" : ") VALUES (?,?,?,?,?,?,?,?,?,?,?,?)"));
        value_ = db.Prepare(std::string("INSERT INTO ABMultiValue (record_id, property, identifier, label, value") +
                            (guid ? ", guid) VALUES (?,?,?,?,?,?)" : ") VALUES (?,?,?,?,?)"));
        label_ = db.Prepare("INSERT INTO ABMultiValueLabel (value) VALUES (?)");
        key_ = db.Prepare("INSERT INTO ABMultiValueEntryKey (value) VALUES (?)");
        entry_ = db.Prepare("INSERT INTO ABMultiValueEntry (parent_id, key, value) VALUES (?,?,?)");
        find_label_ = db.Prepare("SELECT ROWID FROM ABMultiValueLabel WHERE value = ?");
        find_key_ = db.Prepare("SELECT ROWID FROM ABMultiValueEntryKey WHERE value = ?");
        // Rows written only into the -wal continue the numbering of guids.
        guids_ = db.Prepare("SELECT (SELECT count(*) FROM ABPerson) + (SELECT count(*) FROM ABMultiValue)")
                     ->QueryInt();
    }

    // Writes one ABPerson row and then its values. Phones and e-mails each number their
    // identifiers from 0 in the order given, while URLs all use identifier 0.
    void Add(const Person& person, std::int64_t created) {
        const bool guid = ios_ >= 10;
        const std::string birthday = person.has_birthday ? BirthdayText(person) : std::string();
        // Kind is 1 only for an organisation-only card, with no first or last name but an
        // organisation; every other card gets 0.
        const int kind = person.first.empty() && person.last.empty() && !person.organization.empty() ? 1 : 0;
        const std::string id = "PERSON-" + std::to_string(++guids_);
        if (guid) {
            person_->Run(TextOrNull{person.first}, TextOrNull{person.last}, TextOrNull{person.organization},
                         TextOrNull{person.department}, TextOrNull{person.note}, kind, TextOrNull{birthday},
                         TextOrNull{person.job_title}, TextOrNull{person.nickname}, created, created, 0, id);
        } else {
            person_->Run(TextOrNull{person.first}, TextOrNull{person.last}, TextOrNull{person.organization},
                         TextOrNull{person.department}, TextOrNull{person.note}, kind, TextOrNull{birthday},
                         TextOrNull{person.job_title}, TextOrNull{person.nickname}, created, created, 0);
        }
        // LastRowId right after the person insert is the record_id that every value of this person
        // refers to.
        const std::int64_t row = db_.LastRowId();
        int identifier = 0;
        for (const auto& phone : person.phones) AddValue(row, kPhone, identifier++, phone.label, phone.value);
        identifier = 0;
        for (const auto& email : person.emails) AddValue(row, kEmail, identifier++, email.label, email.value);
        for (const auto& url : person.urls) AddValue(row, kUrl, 0, url.label, url.value);
        if (!person.address.empty()) {
            // An address is an ABMultiValue row with the Home label and an empty value, and its
            // parts hang off it in ABMultiValueEntry under its UID.
            const std::int64_t parent = AddValue(row, kAddress, 0, "_$!<Home>!$_", "");
            static const char* const kParts[] = {"Street", "City", "State", "ZIP", "Country"};
            // At most five parts are stored, matched by position to kParts; any further address
            // elements are ignored.
            for (size_t i = 0; i < person.address.size() && i < 5; ++i) {
                entry_->Run(parent, Key(kParts[i]), person.address[i]);
            }
            entry_->Run(parent, Key("CountryCode"), "us");
        }
        if (!person.instant_message.value.empty()) {
            // An empty label makes the label column NULL, and the service and username are stored
            // as entries of this parent row.
            const std::int64_t parent = AddValue(row, kInstantMessage, 0, "", "");
            entry_->Run(parent, Key("service"), person.instant_message.label);
            entry_->Run(parent, Key("username"), person.instant_message.value);
        }
    }

private:
    // Birthdays are stored as Cocoa seconds in text.
    static std::string BirthdayText(const Person& person) {
        // Stores days since the Unix epoch times 86400 plus birthday_offset, moved to the Cocoa
        // epoch and truncated, then given ".0". A birthday one day after kCocoaEpochUnix with a
        // zero offset gives "86400.0".
        const double unix_seconds =
            static_cast<double>(DaysFromCivil(person.birth_year, person.birth_month, person.birth_day)) * 86400 +
            person.birthday_offset;
        return std::to_string(static_cast<long long>(unix_seconds - kCocoaEpochUnix)) + ".0";
    }

    // Returns the UID of the new ABMultiValue row, which address and instant-message entries use
    // as their parent_id.
    std::int64_t AddValue(std::int64_t row, int property, int identifier, const std::string& label,
                          const std::string& value) {
        const std::int64_t label_id = label.empty() ? 0 : Id(labels_, find_label_.get(), label_.get(), label);
        const std::string id = "VALUE-" + std::to_string(++guids_);
        if (ios_ >= 10) {
            if (label_id) {
                value_->Run(row, property, identifier, label_id, TextOrNull{value}, id);
            } else {
                value_->Run(row, property, identifier, Null{}, TextOrNull{value}, id);
            }
        } else if (label_id) {
            value_->Run(row, property, identifier, label_id, TextOrNull{value});
        } else {
            value_->Run(row, property, identifier, Null{}, TextOrNull{value});
        }
        return db_.LastRowId();
    }

    std::int64_t Key(const std::string& name) { return Id(keys_, find_key_.get(), key_.get(), name); }

    // Looks a text up first in the map, then with the find query, and inserts it only when the
    // query returns a negative id. Each text therefore costs at most one database lookup for each
    // instance.
    std::int64_t Id(std::map<std::string, std::int64_t>& ids, SampleStatement* find, SampleStatement* insert,
                    const std::string& text) {
        auto found = ids.find(text);
        if (found != ids.end()) return found->second;
        std::int64_t id = find->QueryInt(text);
        if (id < 0) {
            insert->Run(text);
            id = db_.LastRowId();
        }
        return ids[text] = id;
    }

    SampleDb& db_;
    int ios_;
    std::unique_ptr<SampleStatement> person_, value_, label_, key_, entry_, find_label_, find_key_;
    std::map<std::string, std::int64_t> labels_, keys_;
    std::int64_t guids_ = 0;
};

}  // namespace

// Writes the main database, and, when some people are marked wal_only, a second pass whose rows
// exist only in the -wal file.
void WriteAddressBook(WriterContext& context) {
    const SampleContent& content = context.content;
    const int ios = context.options.ios;
    // Cocoa-second creation times start 400 days before base_date and go up one hour per index;
    // index 2 gives the start plus 7200.
    const auto created = [&](size_t index) {
        return static_cast<std::int64_t>(content.base_date - kCocoaEpochUnix) - 400 * 86400 +
               static_cast<std::int64_t>(index) * 3600;
    };
    bool any_wal = false;
    for (const Person& person : content.people) any_wal = any_wal || person.wal_only;

    std::function<void(SampleDb&)> wal_rows;
    if (any_wal) {
        // This callback is handed to WriteStoredDatabase for the -wal pass. It uses a fresh
        // AddressBookRows, so guids continue after the main rows, and the contacts
        // DeleteRecentContacts deletes here are counted as deleted in the -wal.
        wal_rows = [&](SampleDb& db) {
            AddressBookRows rows(db, ios);
            db.Exec("BEGIN");
            for (size_t i = 0; i < content.people.size(); ++i) {
                if (content.people[i].wal_only) rows.Add(content.people[i], created(i));
            }
            db.Exec("COMMIT");
            context.summary.deleted_contacts_in_wal += DeleteRecentContacts(db);
        };
    }
    WriteStoredDatabase(
        context.writer, "HomeDomain", "Library/AddressBook/AddressBook.sqlitedb",
        [&](SampleDb& db) {
            db.Exec(Schema(ios));
            AddFullTextIndex(db);
            AddressBookRows rows(db, ios);
            // Deleted contacts take indexes after every listed person, so their creation times
            // come later than all of them.
            size_t next_deleted = content.people.size();
            WriteContactsWithDeleted(
                db, context.options, &context.summary,
                [&](const Person& person) { rows.Add(person, created(next_deleted++)); },
                [&] {
                    db.Exec("BEGIN");
                    for (size_t i = 0; i < content.people.size(); ++i) {
                        if (!content.people[i].wal_only) rows.Add(content.people[i], created(i));
                    }
                    db.Exec("COMMIT");
                });
            // Without a -wal pass the recent contacts are deleted in the main file and the count
            // is dropped; with one, the deletion happens in that pass and is counted there.
            if (!any_wal) DeleteRecentContacts(db);
        },
        wal_rows);
    // Every person counts as a contact, whether written to the main file or to the -wal; wal_only
    // people are also counted apart.
    for (const Person& person : content.people) {
        ++context.summary.contacts;
        if (person.wal_only) ++context.summary.wal_only_contacts;
    }
}

}  // namespace sample

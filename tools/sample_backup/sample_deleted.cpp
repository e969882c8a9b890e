#include "sample_deleted.h"

#include "sample_database.h"
#include "sample_typedstream.h"
#include "sample_note_body.h"

#include <functional>
#include <optional>
#include <string>

namespace sample {

const char kDeletedMark[] = "Deleted sample";
const char kRemovedContactPhone[] = "+1 555 0177 4242";
const char kRemovedContactEmail[] = "removed.address@example.org";

namespace {

constexpr double kHour = 3600;

}  // namespace

void WithDeletedRows(SampleDb& db, DoomedRows order, const std::function<void()>& write_doomed,
                     const std::function<void()>& write_kept, const std::string& delete_sql) {
    // The library may be built to overwrite what it deletes; the device's is not.
    db.Exec("PRAGMA secure_delete = OFF");
    if (order == DoomedRows::kAfterKept) write_kept();
    db.Exec("BEGIN");
    write_doomed();
    db.Exec("COMMIT");
    if (order == DoomedRows::kBeforeKept) write_kept();
    db.Exec(delete_sql);
}

std::int64_t DeletedRecordCount(const SampleOptions& options) { return 6 + options.bulk_messages / 200; }

void WriteCallsWithDeleted(SampleDb& db, const SampleOptions& options, double base_date, std::int64_t* next_key,
                           SampleSummary* summary, const std::function<void()>& write_kept) {
    const std::int64_t count = DeletedRecordCount(options);
    const std::int64_t first = *next_key + 1;
    auto insert = db.Prepare(
        "INSERT INTO ZCALLRECORD (Z_PK, Z_ENT, Z_OPT, ZANSWERED, ZCALLTYPE, ZORIGINATED, ZREAD, ZDATE, ZDURATION, "
        "ZISO_COUNTRY_CODE, ZNAME, ZSERVICE_PROVIDER, ZUNIQUE_ID, ZADDRESS) "
        "VALUES (?,2,1,?,1,?,1,?,?,'us',?,'com.apple.Telephony',?,?)");
    WithDeletedRows(
        db, DoomedRows::kBeforeKept,
        [&] {
            for (std::int64_t i = 0; i < count; ++i) {
                const std::int64_t key = ++*next_key;
                const double unix_date = base_date - static_cast<double>(i + 1) * kHour;
                insert->Run(key, i % 3 == 0 ? 0 : 1, i % 2, unix_date - 978307200.0, static_cast<double>(10 + i),
                            std::string(kDeletedMark) + " caller " + std::to_string(i + 1),
                            "DELETED-CALL-" + std::to_string(key), "+1 555 0199 " + std::to_string(1000 + i));
            }
        },
        write_kept,
        "DELETE FROM ZCALLRECORD WHERE Z_PK BETWEEN " + std::to_string(first) + " AND " + std::to_string(first + count - 1));
    summary->deleted_calls += count;
}

namespace {

// The people and values deleted of late, by the builder's marks.
const char kDeleteRecentContacts[] =
    "DELETE FROM ABMultiValue WHERE identifier = 90 OR record_id IN "
    "(SELECT ROWID FROM ABPerson WHERE First = 'Deleted sample' AND Nickname = 'recent');"
    "DELETE FROM ABPerson WHERE First = 'Deleted sample' AND Nickname = 'recent'";

}  // namespace

void WriteContactsWithDeleted(SampleDb& db, const SampleOptions& options, SampleSummary* summary,
                              const std::function<void(const Person&)>& add_person,
                              const std::function<void()>& write_kept) {
    const std::int64_t count = DeletedRecordCount(options);
    // The kept people's rows keep the keys of a backup without deleted ones.
    WithDeletedRows(
        db, DoomedRows::kAfterKept,
        [&] {
            for (std::int64_t i = 0; i < count; ++i) {
                const std::string number = std::to_string(i + 1);
                Person person;
                person.first = kDeletedMark;
                person.last = "contact " + number;
                person.phones.push_back(
                    {"_$!<Mobile>!$_", "+1 555 0188 " + std::to_string(1000 + i)});
                person.emails.push_back(
                    {"_$!<Home>!$_", "deleted-contact-" + number + "@example.org"});
                if (i % 2 == 1) {
                    person.nickname = "recent";
                } else if (i % 4 == 0) {
                    person.note = std::string(kDeletedMark) + " contact note " + number + "\n";
                    for (std::int64_t word = 0; person.note.size() < 3000; ++word)
                        person.note += std::to_string(word * 7919 % 100003) + " ";
                }
                add_person(person);
            }
            // A number and an e-mail the user removed from a person still in
            // the book.
            const std::int64_t kept = db.Prepare("SELECT MIN(ROWID) FROM ABPerson")->QueryInt();
            const bool guid = options.ios >= 10;
            auto value = db.Prepare(
                std::string("INSERT INTO ABMultiValue (record_id, property, identifier, value") +
                (guid ? ", guid) VALUES (?, ?, 90, ?, ?)" : ") VALUES (?, ?, 90, ?)"));
            // ABMultiValue.property: 3 for a phone number, 4 for an e-mail.
            const std::pair<int, const char*> removed[] = {{3, kRemovedContactPhone},
                                                           {4, kRemovedContactEmail}};
            for (const auto& [property, text] : removed) {
                if (guid) {
                    value->Run(kept, property, text, "REMOVED-VALUE-" + std::to_string(property));
                } else {
                    value->Run(kept, property, text);
                }
            }
        },
        write_kept,
        "DELETE FROM ABMultiValue WHERE record_id IN "
        "(SELECT ROWID FROM ABPerson WHERE First = 'Deleted sample' AND Nickname IS NULL);"
        "DELETE FROM ABPerson WHERE First = 'Deleted sample' AND Nickname IS NULL");
    summary->deleted_contacts += count;
}

std::int64_t DeleteRecentContacts(SampleDb& db) {
    const std::int64_t people = db.Prepare(
                                      "SELECT count(*) FROM ABPerson WHERE First = 'Deleted "
                                      "sample' AND Nickname = 'recent'")
                                    ->QueryInt();
    db.Exec("PRAGMA secure_delete = OFF");
    db.Exec(kDeleteRecentContacts);
    return people;
}

void WriteCalendarWithDeleted(SampleDb& db, const SampleOptions& options, double base_date, SampleSummary* summary,
                              const std::function<void()>& write_kept) {
    const std::int64_t count = DeletedRecordCount(options);
    // Reminders moved to their own stores with iOS 13.
    const bool reminders = options.ios <= 12;
    auto insert = db.Prepare(
        "INSERT INTO CalendarItem (summary, description, start_date, start_tz, end_date, all_day, calendar_id, "
        "status, entity_type, due_date, due_tz, due_all_day, hidden, has_recurrences, UUID) "
        "VALUES (?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, 0, 0, 0, ?)");
    const std::optional<double> none;
    WithDeletedRows(
        db, DoomedRows::kBeforeKept,
        [&] {
            for (std::int64_t i = 0; i < count; ++i) {
                const double start = base_date - 978307200.0 - static_cast<double>(i + 1) * 5 * kHour;
                const std::string number = std::to_string(i + 1);
                insert->Run(std::string(kDeletedMark) + " event " + number, "Cancelled plans " + number,
                            std::optional<double>(start), "Europe/Paris", std::optional<double>(start + kHour), 1, 1,
                            2, none, TextOrNull{""}, "DELETED-EVENT-" + number);
                if (!reminders) continue;
                insert->Run(std::string(kDeletedMark) + " reminder " + number, TextOrNull{""}, none,
                            TextOrNull{""}, none, 2, 0, 3, std::optional<double>(start), "Europe/Paris",
                            "DELETED-REMINDER-" + number);
            }
        },
        write_kept, "DELETE FROM CalendarItem WHERE summary LIKE 'Deleted sample %'");
    summary->deleted_events += count;
    if (reminders) summary->deleted_reminders += count;
}

void WriteCloudMemosWithDeleted(SampleDb& db, const SampleOptions& options, double base_date, SampleSummary* summary,
                                const std::function<void()>& write_kept) {
    const std::int64_t count = DeletedRecordCount(options);
    auto insert = db.Prepare(
        "INSERT INTO ZCLOUDRECORDING (Z_ENT, Z_OPT, ZFLAGS, ZDATE, ZDURATION, ZCUSTOMLABEL, ZCUSTOMLABELFORSORTING, "
        "ZPATH, ZUNIQUEID) VALUES (1, 1, 0, ?, ?, ?, ?, ?, ?)");
    // iOS 17 encrypts the label and keeps only the copy for sorting readable.
    const bool sorting_label_only = options.ios >= 17;
    // Tests change recordings by their keys: the kept ones keep theirs.
    WithDeletedRows(
        db, DoomedRows::kAfterKept,
        [&] {
            for (std::int64_t i = 0; i < count; ++i) {
                const std::string number = std::to_string(i + 1);
                const std::string label = std::string(kDeletedMark) + " memo " + number;
                insert->Run(base_date - 978307200.0 - static_cast<double>(i + 1) * 7 * kHour,
                            static_cast<double>(30 + i), sorting_label_only ? TextOrNull{""} : TextOrNull{label},
                            label, "deleted-" + number + ".m4a", "DELETED-MEMO-" + number);
            }
        },
        write_kept, "DELETE FROM ZCLOUDRECORDING WHERE ZUNIQUEID LIKE 'DELETED-MEMO-%'");
    summary->deleted_voice_memos += count;
}

void AddDeletedMessages(SampleDb& db, const SampleOptions& options, double base_date, SampleSummary* summary) {
    const std::int64_t count = DeletedRecordCount(options);
    const std::int64_t chat =
        db.Prepare("SELECT chat_id FROM chat_handle_join ORDER BY chat_id, handle_id LIMIT 1")->QueryInt();
    const std::int64_t party =
        db.Prepare("SELECT handle_id FROM chat_handle_join ORDER BY chat_id, handle_id LIMIT 1")->QueryInt();
    auto message = db.Prepare(
        "INSERT INTO message (guid, text, handle_id, attributedBody, service, date, is_from_me, is_read, is_sent, "
        "is_delivered, is_finished) VALUES (?,?,?,?,'iMessage',?,?,1,?,1,1)");
    auto join = db.Prepare("INSERT INTO chat_message_join (chat_id, message_id, message_date) VALUES (?,?,?)");
    const std::int64_t first = db.Prepare("SELECT COALESCE(MAX(ROWID), 0) + 1 FROM message")->QueryInt();
    db.Exec("PRAGMA secure_delete = OFF");
    db.Exec("BEGIN");
    for (std::int64_t i = 0; i < 2 * count; ++i) {
        const bool lost_chat = i >= count;
        const bool from_me = lost_chat || i % 2 == 1;
        const std::string text = std::string(kDeletedMark) + " message " + std::to_string(i + 1);
        // Some rows keep their text only in the archived body.
        const bool body_only = !lost_chat && i % 3 == 2;
        const std::int64_t date =
            static_cast<std::int64_t>(base_date - kCocoaEpochUnix - static_cast<double>(i + 1) * 3 * kHour) *
            1000000000LL;
        message->Run("CARVED-MSG-" + std::to_string(i + 1), body_only ? TextOrNull{""} : TextOrNull{text},
                     from_me ? 0 : party, Blob{AttributedBody(text)}, date, from_me ? 1 : 0, from_me ? 1 : 0);
        join->Run(chat, db.LastRowId(), date);
    }
    db.Exec("COMMIT");
    const std::string last = std::to_string(first + 2 * count - 1);
    // The lost chat's join rows are overwritten as they go, as later writes
    // to the page would.
    db.Exec("PRAGMA secure_delete = ON");
    db.Exec("DELETE FROM chat_message_join WHERE message_id BETWEEN " + std::to_string(first + count) + " AND " + last);
    db.Exec("PRAGMA secure_delete = OFF");
    db.Exec("DELETE FROM chat_message_join WHERE message_id BETWEEN " + std::to_string(first) + " AND " + last);
    db.Exec("DELETE FROM message WHERE ROWID BETWEEN " + std::to_string(first) + " AND " + last);
    summary->deleted_messages += 2 * count;
    summary->deleted_messages_unknown_chat += count;
}

void WriteNoteStoreWithDeleted(SampleDb& db, const SampleOptions& options, double base_date,
                               int note_entity, const std::string& creation_column,
                               std::int64_t* next_key, SampleSummary* summary,
                               const std::function<void()>& write_kept) {
    const std::int64_t count = DeletedRecordCount(options);
    std::int64_t first = 0;
    WithDeletedRows(
        db, DoomedRows::kAfterKept,
        [&] {
            first = *next_key + 1;
            auto note = db.Prepare(
                "INSERT INTO ZICCLOUDSYNCINGOBJECT (Z_PK, Z_ENT, Z_OPT, ZISPASSWORDPROTECTED, "
                "ZMARKEDFORDELETION, ZNOTEDATA, ZACCOUNT, " +
                creation_column +
                ", ZIDENTIFIER, ZTITLE1, ZSNIPPET) VALUES (?, ?, 1, 0, 0, ?, 1, ?, ?, ?, ?)");
            auto data = db.Prepare(
                "INSERT INTO ZICNOTEDATA (Z_PK, Z_ENT, Z_OPT, ZNOTE, ZDATA) VALUES (?, 40, 1, ?, "
                "?)");
            for (std::int64_t i = 0; i < count; ++i) {
                const std::int64_t key = ++*next_key;
                const std::string number = std::to_string(i + 1);
                // Long enough that the deleted bodies fill pages of their own,
                // as a note with some text does.
                std::string body = std::string(kDeletedMark) + " note body " + number + "\n";
                for (std::int64_t word = 0; body.size() < 3000; ++word)
                    body += std::to_string(word * 7919 % 100003) + " ";
                note->Run(key, note_entity, key,
                          base_date - 978307200.0 - static_cast<double>(i + 1) * 11 * kHour,
                          "DELETED-NOTE-" + number, std::string(kDeletedMark) + " note " + number,
                          body.substr(0, 60));
                data->Run(key, key, Blob{Gzip(NoteBodyProtobuf(body))});
            }
        },
        write_kept,
        "DELETE FROM ZICNOTEDATA WHERE ZNOTE IN (SELECT Z_PK FROM ZICCLOUDSYNCINGOBJECT WHERE "
        "ZIDENTIFIER LIKE "
        "'DELETED-NOTE-%');"
        "DELETE FROM ZICCLOUDSYNCINGOBJECT WHERE ZIDENTIFIER LIKE 'DELETED-NOTE-%'");
    summary->deleted_notes += count;
}

void WriteHistoryWithDeleted(SampleDb& db, const SampleOptions& options, double base_date,
                             const std::string& kept_url, SampleSummary* summary,
                             const std::function<void()>& write_kept) {
    const std::int64_t count = DeletedRecordCount(options);
    // Tests find the kept visits' rows by their keys: those keep theirs.
    WithDeletedRows(
        db, DoomedRows::kAfterKept,
        [&] {
            auto item = db.Prepare(
                "INSERT INTO history_items (url, visit_count, daily_visit_counts, "
                "should_recompute_derived_visit_counts) "
                "VALUES (?, 1, x'00', 0)");
            auto visit = db.Prepare(
                "INSERT INTO history_visits (history_item, visit_time, title, origin) "
                "VALUES ((SELECT id FROM history_items WHERE url = ?), ?, ?, 0)");
            for (std::int64_t i = 0; i < count; ++i) {
                const std::string number = std::to_string(i + 1);
                const std::string url = "https://deleted.example.org/page-" + number;
                item->Run(url);
                visit->Run(url, base_date - 978307200.0 - static_cast<double>(i + 1) * 3 * kHour,
                           std::string(kDeletedMark) + " page " + number);
            }
            visit->Run(kept_url, base_date - 978307200.0 - 0.5 * kHour,
                       std::string(kDeletedMark) + " visit of a kept page");
        },
        write_kept,
        "DELETE FROM history_visits WHERE title LIKE 'Deleted sample %';"
        "DELETE FROM history_items WHERE url LIKE 'https://deleted.example.org/%'");
    summary->deleted_safari += count + 1;
}

void WriteBookmarksWithDeleted(SampleDb& db, const SampleOptions& options,
                               std::int64_t reading_list, SampleSummary* summary,
                               const std::function<void()>& write_kept) {
    const std::int64_t count = DeletedRecordCount(options);
    // The kept rows' ids are fixed; the deleted ones follow them.
    WithDeletedRows(
        db, DoomedRows::kAfterKept,
        [&] {
            auto insert = db.Prepare(
                "INSERT INTO bookmarks (special_id, parent, type, title, url, order_index) VALUES "
                "(0, ?, 0, ?, ?, ?)");
            for (std::int64_t i = 0; i < count; ++i) {
                const std::string number = std::to_string(i + 1);
                const bool reading = i % 3 == 2;
                insert->Run(
                    reading ? reading_list : 0,
                    std::string(kDeletedMark) + (reading ? " article " : " bookmark ") + number,
                    "https://deleted.example.org/bookmark-" + number, 100 + i);
            }
        },
        write_kept, "DELETE FROM bookmarks WHERE title LIKE 'Deleted sample %'");
    summary->deleted_safari += count;
}

}  // namespace sample

// Deleted records rebuilt by carving, in every kind, on sample backups whose
// builder deletes records with secure delete off: what comes back is marked
// "carved", no live record is marked, none repeats a live one, a stop ends
// carving at once, the records handed over one at a time are those of the
// arrays, and the backup folder stays as it was (the fixture checks that
// after each test).
#include "sample_deleted.h"
#include "service_test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using service_test::Item;
using service_test::Size;

struct PlistXmlFree {
    void operator()(char* xml) const { std::free(xml); }
};

std::string Xml(plist_t node) {
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(node, &xml, &length);
    std::unique_ptr<char, PlistXmlFree> owned(xml);
    return xml ? std::string(xml, length) : std::string();
}

// What a record says, its deleted mark aside.
std::string Content(plist_t record) {
    service::PlistPtr copy(plist_copy(record));
    plist_dict_remove_item(copy.get(), "deleted");
    return Xml(copy.get());
}

std::string DeletedMark(plist_t record) {
    plist_t mark = plist_dict_get_item(record, "deleted");
    const char* text = mark ? plist_get_string_ptr(mark, nullptr) : nullptr;
    return text ? text : "";
}

struct RecallCase;

class CarvedKindsTest : public service_test::GeneratedBackupFixture {
protected:
    void ExpectAllComeBack(const RecallCase& one);

    service::PlistPtr Carved(int kind, plist_t live, const std::atomic<bool>* stop = nullptr) {
        BackupEntry* entry = session_->Entries().front();
        return service::PlistPtr(session_->service()->GetCarvedKindData(entry, kind, live, stop));
    }
};

TEST_P(CarvedKindsTest, CarvedRecordsAreMarkedAndNoneRepeatsALiveOne) {
    for (int kind = 0; kind < kKindCount; ++kind) {
        service::PlistPtr live = session_->Kind(kind);
        service::PlistPtr carved = Carved(kind, live.get());
        ASSERT_TRUE(carved) << "kind " << kind;
        std::set<std::string> live_contents;
        for (uint32_t i = 0; i < Size(live.get()); ++i) {
            EXPECT_NE(DeletedMark(Item(live.get(), i)), "carved")
                << "live record " << i << " of kind " << kind;
            live_contents.insert(Content(Item(live.get(), i)));
        }
        for (uint32_t i = 0; i < Size(carved.get()); ++i) {
            plist_t record = Item(carved.get(), i);
            EXPECT_EQ(DeletedMark(record), "carved") << "kind " << kind;
            EXPECT_EQ(live_contents.count(Content(record)), 0u)
                << "kind " << kind << " repeats a live record";
        }
    }
}

// The records the builder deleted come back with their texts; nothing
// carved names a record that was never deleted. Their bytes all survive
// (secure delete off, nothing written over them), so each comes back.
struct RecallCase {
    int kind;
    const char* key;  // the text that begins with the builder's mark
    std::int64_t sample::SampleSummary::*deleted;
};

void PrintRecall(int ios, int kind, size_t recovered, std::int64_t deleted) {
    std::printf("iOS %d kind %d: recall %.2f (%zu of %lld deleted)\n", ios, kind,
                deleted > 0 ? static_cast<double>(recovered) / static_cast<double>(deleted) : 1.0,
                recovered, static_cast<long long>(deleted));
}

void CarvedKindsTest::ExpectAllComeBack(const RecallCase& one) {
    service::PlistPtr live = session_->Kind(one.kind);
    service::PlistPtr carved = Carved(one.kind, live.get());
    ASSERT_TRUE(carved);
    std::set<std::string> recovered;
    for (uint32_t i = 0; i < Size(carved.get()); ++i) {
        const std::string text = service_test::Text(Item(carved.get(), i), one.key);
        if (text.empty()) continue;
        EXPECT_EQ(text.rfind(sample::kDeletedMark, 0), 0u) << "kind " << one.kind << ": " << text;
        recovered.insert(text);
    }
    PrintRecall(ios(), one.kind, recovered.size(), summary_.*one.deleted);
    EXPECT_EQ(static_cast<std::int64_t>(recovered.size()), summary_.*one.deleted)
        << "kind " << one.kind;
}

TEST_P(CarvedKindsTest, DeletedRecordsOfEveryKindComeBack) {
    const RecallCase cases[] = {
        {kKindCallHistory, "name", &sample::SampleSummary::deleted_calls},
        {kKindCalendar, "title", &sample::SampleSummary::deleted_events},
        {kKindReminders, "title", &sample::SampleSummary::deleted_reminders},
        {kKindVoiceMemos, "name", &sample::SampleSummary::deleted_voice_memos},
    };
    for (const RecallCase& one : cases) ExpectAllComeBack(one);
}

// A deleted visit takes its address from the item the user kept, or from its
// deleted item when the item's key survived (a freed cell loses it, so the
// address may then come back as a record of its own); a deleted bookmark
// takes its place from its folder. Every deleted address comes back.
TEST_P(CarvedKindsTest, CarvedSafariRecordsKeepTheirAddressAndPlace) {
    ExpectAllComeBack({kKindSafari, "title", &sample::SampleSummary::deleted_safari});
    struct Expected {
        const char* title_part;
        const char* type;
        const char* url_start;
        bool url_may_be_lost;
    };
    const Expected expected[] = {
        {" page ", "History", "https://deleted.example.org/page-", true},
        {" visit of a kept page", "History", "https://example.com/rtl", false},
        {" bookmark ", "Bookmark", "https://deleted.example.org/bookmark-", false},
        {" article ", "Reading List", "https://deleted.example.org/bookmark-", false},
    };
    service::PlistPtr live = session_->Kind(kKindSafari);
    service::PlistPtr carved = Carved(kKindSafari, live.get());
    std::set<std::string> parts_seen, deleted_addresses;
    for (uint32_t i = 0; i < Size(carved.get()); ++i) {
        plist_t record = Item(carved.get(), i);
        const std::string title = service_test::Text(record, "title");
        const std::string url = service_test::Text(record, "url");
        if (url.rfind("https://deleted.example.org/", 0) == 0) deleted_addresses.insert(url);
        for (const Expected& one : expected) {
            if (title.find(one.title_part) == std::string::npos) continue;
            EXPECT_EQ(service_test::Text(record, "type"), one.type) << title;
            if (!(one.url_may_be_lost && url.empty())) {
                EXPECT_EQ(url.rfind(one.url_start, 0), 0u) << title << ": " << url;
            }
            parts_seen.insert(one.title_part);
        }
    }
    EXPECT_EQ(parts_seen.size(), std::size(expected));
    // All but the visit of a kept page had an address of their own.
    EXPECT_EQ(static_cast<std::int64_t>(deleted_addresses.size()), summary_.deleted_safari - 1);
}

// A deleted note comes back with its body when its note-data row survived
// (whole pages of bodies are freed with their keys), never with another's.
TEST_P(CarvedKindsTest, CarvedNotesKeepTheirOwnBody) {
    ExpectAllComeBack({kKindNotes, "title", &sample::SampleSummary::deleted_notes});
    service::PlistPtr live = session_->Kind(kKindNotes);
    service::PlistPtr carved = Carved(kKindNotes, live.get());
    std::int64_t bodies = 0;
    for (uint32_t i = 0; i < Size(carved.get()); ++i) {
        const std::string title = service_test::Text(Item(carved.get(), i), "title");
        const std::string body = service_test::Text(Item(carved.get(), i), "body");
        if (title.empty() || body.empty()) continue;
        const std::string number = title.substr(title.rfind(' ') + 1);
        EXPECT_EQ(body.rfind(std::string(sample::kDeletedMark) + " note body " + number + "\n", 0),
                  0u)
            << title;
        ++bodies;
    }
    std::printf("iOS %d notes: %lld of %lld bodies back\n", ios(), static_cast<long long>(bodies),
                static_cast<long long>(summary_.deleted_notes));
    EXPECT_GT(bodies, 0);
}

// The values of a contact's properties, in stored order.
std::vector<std::string> PropertyValues(plist_t contact) {
    std::vector<std::string> values;
    plist_t properties = plist_dict_get_item(contact, "properties");
    for (const std::string& key : service_test::Keys(properties)) {
        const char* text = plist_get_string_ptr(plist_dict_get_item(properties, key.c_str()), nullptr);
        values.push_back(text ? text : "");
    }
    return values;
}

// Deleted people come back by name, never with another's number or e-mail.
// Those deleted while the -wal was written come back whole, with their own
// number and e-mail; of those freed in the file some are moved over when
// SQLite rebalances the table's pages, so their recall is printed, and a
// row that lost its key comes back without values. The number and e-mail
// removed from a person still in the book come back as a record of that
// person holding those two only.
TEST_P(CarvedKindsTest, CarvedContactsKeepTheirOwnNumbersAndTheRemovedOnes) {
    service::PlistPtr live = session_->Kind(kKindContacts);
    service::PlistPtr carved = Carved(kKindContacts, live.get());
    ASSERT_TRUE(carved);
    std::set<std::string> live_names;
    for (uint32_t i = 0; i < Size(live.get()); ++i)
        live_names.insert(service_test::Text(Item(live.get(), i), "name"));
    const std::string prefix = std::string(sample::kDeletedMark) + " contact ";
    std::set<std::string> recovered;
    std::int64_t with_values = 0, whole_from_wal = 0;
    int removed_records = 0;
    for (uint32_t i = 0; i < Size(carved.get()); ++i) {
        plist_t contact = Item(carved.get(), i);
        const std::string name = service_test::Text(contact, "name");
        const std::vector<std::string> values = PropertyValues(contact);
        if (name.rfind(prefix, 0) != 0) {
            EXPECT_EQ(live_names.count(name), 1u) << name << " was never in the book";
            EXPECT_EQ(values, (std::vector<std::string>{sample::kRemovedContactPhone,
                                                        sample::kRemovedContactEmail}))
                << name;
            ++removed_records;
            continue;
        }
        EXPECT_TRUE(recovered.insert(name).second) << name << " comes back twice";
        const long number = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
        const std::vector<std::string> own = {
            "+1 555 0188 " + std::to_string(999 + number),
            "deleted-contact-" + std::to_string(number) + "@example.org"};
        if (!values.empty()) {
            EXPECT_EQ(values, own) << name;
            ++with_values;
        }
        // The builder's mark of those it deleted while the -wal was written.
        if (service_test::Text(contact, "nickName") == "recent" && values == own) ++whole_from_wal;
    }
    PrintRecall(ios(), kKindContacts, recovered.size(), summary_.deleted_contacts);
    std::printf("iOS %d contacts: %lld with their number and e-mail\n", ios(),
                static_cast<long long>(with_values));
    ASSERT_GT(summary_.deleted_contacts_in_wal, 0);
    EXPECT_EQ(whole_from_wal, summary_.deleted_contacts_in_wal);
    EXPECT_GT(static_cast<std::int64_t>(recovered.size()), summary_.deleted_contacts_in_wal)
        << "none of those freed in the file came back";
    EXPECT_EQ(removed_records, 1);
}

// The number the builder gave a deleted message ("... message N"), 0 when
// the text is not one of them.
long DeletedMessageNumber(const std::string& text) {
    const std::string prefix = std::string(sample::kDeletedMark) + " message ";
    if (text.rfind(prefix, 0) != 0) return 0;
    return std::strtol(text.c_str() + prefix.size(), nullptr, 10);
}

// Deleted messages come back message by message: those of the live chat in
// a conversation with a party, those whose chat and party are both lost in
// the one unknown conversation, which names nobody. No live message is
// marked, none comes back twice. Deleting the wide message rows empties the
// last page, which becomes the freelist's trunk and keeps the newest rows
// (those of the lost chat) whole; the page before it falls under a third
// full and SQLite rebuilds it from its neighbour, writing cells over the
// older ones, whose bytes are then gone from the file. So the lost chat's
// messages all come back and the recall is printed.
TEST_P(CarvedKindsTest, DeletedMessagesComeBackInTheirConversations) {
    service::PlistPtr live = session_->Kind(kKindMessages);
    service::PlistPtr carved = Carved(kKindMessages, live.get());
    ASSERT_TRUE(carved);
    // The parties of each live conversation, by which a carved one is put
    // into the live conversation it belongs to.
    std::map<std::string, int> live_parties;
    for (uint32_t i = 0; i < Size(live.get()); ++i) {
        ++live_parties[service_test::Text(Item(live.get(), i), "phone")];
        plist_t messages = plist_dict_get_item(Item(live.get(), i), "message");
        for (uint32_t j = 0; j < Size(messages); ++j)
            EXPECT_NE(DeletedMark(Item(messages, j)), "carved") << "live message " << j << " of conversation " << i;
    }
    const long in_live_chat = static_cast<long>(summary_.deleted_messages - summary_.deleted_messages_unknown_chat);
    std::set<long> recovered;
    size_t in_unknown = 0, in_live_chat_back = 0;
    int unknown_conversations = 0;
    for (uint32_t i = 0; i < Size(carved.get()); ++i) {
        plist_t conversation = Item(carved.get(), i);
        const bool unknown = plist_dict_get_item(conversation, "unknown") != nullptr;
        unknown_conversations += unknown ? 1 : 0;
        const std::string phone = service_test::Text(conversation, "phone");
        EXPECT_EQ(phone.empty(), unknown) << "conversation " << i << " phone " << phone;
        if (unknown) {
            EXPECT_EQ(service_test::Text(conversation, "another"), "");
        }
        plist_t messages = plist_dict_get_item(conversation, "message");
        for (uint32_t j = 0; j < Size(messages); ++j) {
            const std::string text = service_test::Text(Item(messages, j), "text");
            EXPECT_EQ(DeletedMark(Item(messages, j)), "carved") << text;
            const long number = DeletedMessageNumber(text);
            if (number == 0) continue;
            EXPECT_TRUE(recovered.insert(number).second) << text << " comes back twice";
            EXPECT_EQ(unknown, number > in_live_chat) << text;
            // Of the live chat: named by its parties, which no other live
            // conversation has.
            if (!unknown) {
                EXPECT_EQ(live_parties[phone], 1) << text << " in " << phone;
                ++in_live_chat_back;
            }
            in_unknown += unknown ? 1 : 0;
        }
    }
    const std::int64_t deleted = summary_.deleted_messages;
    std::printf("iOS %d messages: recall %.2f (%zu of %lld deleted), %zu in the live chat, %zu in the unknown "
                "conversation\n",
                ios(), deleted > 0 ? static_cast<double>(recovered.size()) / static_cast<double>(deleted) : 1.0,
                recovered.size(), static_cast<long long>(deleted), in_live_chat_back, in_unknown);
    EXPECT_EQ(static_cast<std::int64_t>(in_unknown), summary_.deleted_messages_unknown_chat);
    EXPECT_LE(unknown_conversations, 1);
}

TEST_P(CarvedKindsTest, AStopEndsCarvingAtOnce) {
    const std::atomic<bool> stop{true};
    const auto start = std::chrono::steady_clock::now();
    for (int kind = 0; kind < kKindCount; ++kind) {
        service::PlistPtr carved = Carved(kind, nullptr, &stop);
        ASSERT_TRUE(carved);
        EXPECT_EQ(Size(carved.get()), 0u) << "kind " << kind;
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

// What ReadKindRecords hands over, each record as its XML text.
struct HandedOver {
    std::vector<std::string> live, carved;
    int ends = 0;
    bool live_after_end = false;
};

void TakeHandedOver(void* context, int part, plist_t record) {
    auto* handed = static_cast<HandedOver*>(context);
    if (part == kLiveRecordsEnd) {
        ++handed->ends;
        return;
    }
    if (part == kLiveRecord && handed->ends > 0) handed->live_after_end = true;
    (part == kCarvedRecord ? handed->carved : handed->live).push_back(Xml(record));
}

std::vector<std::string> XmlOfItems(plist_t array) {
    std::vector<std::string> texts;
    for (uint32_t i = 0; i < Size(array); ++i) texts.push_back(Xml(Item(array, i)));
    return texts;
}

// Handed over one at a time, the records are those of the two arrays, in
// their order: the live ones, the end of them, then the carved ones.
TEST_P(CarvedKindsTest, RecordsHandedOverOneAtATimeAreThoseOfTheArrays) {
    BackupEntry* entry = session_->Entries().front();
    const std::atomic<bool> stop{true};
    for (int kind = 0; kind < kKindCount; ++kind) {
        service::PlistPtr live = session_->Kind(kind);
        service::PlistPtr carved = Carved(kind, live.get());
        HandedOver all, stopped, live_only;
        ASSERT_TRUE(session_->service()->ReadKindRecords(entry, kind, true, nullptr, &TakeHandedOver, &all));
        ASSERT_TRUE(session_->service()->ReadKindRecords(entry, kind, true, &stop, &TakeHandedOver, &stopped));
        ASSERT_TRUE(session_->service()->ReadKindRecords(entry, kind, false, nullptr, &TakeHandedOver, &live_only));
        for (const HandedOver* handed : {&all, &stopped, &live_only}) {
            EXPECT_EQ(handed->live, XmlOfItems(live.get())) << "kind " << kind;
            EXPECT_EQ(handed->ends, 1) << "kind " << kind;
            EXPECT_FALSE(handed->live_after_end) << "kind " << kind;
        }
        EXPECT_EQ(all.carved, XmlOfItems(carved.get())) << "kind " << kind;
        EXPECT_TRUE(stopped.carved.empty()) << "kind " << kind;
        EXPECT_TRUE(live_only.carved.empty()) << "kind " << kind;
    }
    HandedOver none;
    EXPECT_FALSE(session_->service()->ReadKindRecords(entry, kKindCount, true, nullptr, &TakeHandedOver, &none));
    EXPECT_FALSE(session_->service()->ReadKindRecords(nullptr, kKindCallHistory, true, nullptr, &TakeHandedOver, &none));
    EXPECT_EQ(none.ends, 0);
}

// Calendar.sqlitedb holds both kinds' items and is carved once for the two:
// whichever kind carves it first leaves the other's items for it. Each kind
// carves it in one order and takes its items in the other: both give the
// same records.
TEST_P(CarvedKindsTest, CalendarAndRemindersGiveTheSameInEitherOrder) {
    std::map<int, std::vector<std::string>> calendar_first, reminders_first;
    for (const int kind : {kKindCalendar, kKindReminders}) calendar_first[kind] = XmlOfItems(Carved(kind, nullptr).get());
    for (const int kind : {kKindReminders, kKindCalendar}) reminders_first[kind] = XmlOfItems(Carved(kind, nullptr).get());
    EXPECT_FALSE(calendar_first[kKindCalendar].empty());
    // From iOS 13 reminders live in stores of their own, not in the calendar.
    if (GetParam() < 13) {
        EXPECT_FALSE(calendar_first[kKindReminders].empty());
    }
    EXPECT_EQ(calendar_first, reminders_first);
}

INSTANTIATE_TEST_SUITE_P(Generations, CarvedKindsTest, ::testing::Values(12, 16, 17),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "iOS" + std::to_string(info.param);
                         });

}  // namespace

// Carved records joining the live ones of their kind: a carved message goes
// into the live conversation of its parties, in date order and marked,
// unless that conversation is not the only one with those parties; the
// counts of deleted records count each deleted message.
#include "domain/carved_records.h"
#include "domain/deleted_records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct MessageCase {
    const char* date;
    const char* text;
    DeletedMark mark;
};

Sms& AddConversation(RecordList* records, const char* phone, const std::vector<MessageCase>& messages,
                     DeletedMark mark = DeletedMark::kLive) {
    records->push_back(std::make_unique<Sms>());
    auto& conversation = static_cast<Sms&>(*records->back());
    conversation.phone = phone;
    conversation.deleted = mark;
    for (const MessageCase& one : messages) {
        conversation.messages.push_back(std::make_unique<Message>());
        conversation.messages.back()->date = one.date;
        conversation.messages.back()->text = one.text;
        conversation.messages.back()->deleted = one.mark;
    }
    return conversation;
}

// Each message as "text:mark", in the conversation's order.
std::vector<std::string> Shown(const NkBase& record) {
    std::vector<std::string> shown;
    for (const auto& message : static_cast<const Sms&>(record).messages)
        shown.push_back(message->text.utf8_string() + ":" + DeletedMarkWord(message->deleted));
    return shown;
}

constexpr DeletedMark kLive = DeletedMark::kLive;
constexpr DeletedMark kCarved = DeletedMark::kCarved;
constexpr DeletedMark kTrash = DeletedMark::kRecentlyDeleted;

}  // namespace

TEST(CarvedRecordsTest, ACarvedMessageJoinsItsLiveConversationInDateOrder) {
    RecordList records;
    AddConversation(&records, "+1 555 0100",
                    {{"2024-03-01 09:00:00", "morning", kLive},
                     {"2024-03-01 12:00:00", "noon", kTrash},
                     {"2024-03-01 18:00:00", "evening", kLive}});
    AddConversation(&records, "bob@example.com", {{"2024-02-01 10:00:00", "other", kLive}});
    RecordList carved;
    // Before, between and after the live ones, one at the same second as a
    // live message (after it), and an undated one (first, as undated live
    // messages are).
    AddConversation(&carved, "+1 555 0100",
                    {{"", "undated", kCarved},
                     {"2024-03-01 08:00:00", "dawn", kCarved},
                     {"2024-03-01 12:00:00", "same second", kCarved},
                     {"2024-03-01 15:00:00", "afternoon", kCarved},
                     {"2024-03-02 08:00:00", "next day", kCarved}},
                    kCarved);

    AddCarvedRecords(kKindMessages, &carved, &records);
    EXPECT_TRUE(carved.empty());
    ASSERT_EQ(records.size(), 2u) << "no second conversation with the same party";
    EXPECT_EQ(Shown(*records[0]), (std::vector<std::string>{"undated:Carved", "dawn:Carved", "morning:",
                                                            "noon:Recently deleted", "same second:Carved",
                                                            "afternoon:Carved", "evening:", "next day:Carved"}));
    EXPECT_FALSE(records[0]->IsDeleted()) << "the conversation itself is still on the phone";
    EXPECT_EQ(Shown(*records[1]), std::vector<std::string>{"other:"});

    // Each deleted message counts; the conversation holding them counts once
    // for the filter.
    EXPECT_EQ(CountDeleted(records), 6u);
    EXPECT_EQ(CountHoldingDeleted(records), 1u);
}

// A carved conversation stays one of its own when no live conversation, or
// more than one, has its parties, and when its parties were lost.
TEST(CarvedRecordsTest, ACarvedConversationWithoutOneLiveMatchStaysApart) {
    struct Case {
        const char* name;
        std::vector<const char*> live_phones;
        const char* carved_phone;
    };
    const Case cases[] = {
        {"no live conversation with its parties", {"+1 555 0100"}, "+1 555 0199"},
        {"the party's SMS and iMessage chats", {"+1 555 0100", "+1 555 0100"}, "+1 555 0100"},
        {"parties lost", {""}, ""},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.name);
        RecordList records;
        for (const char* phone : one.live_phones)
            AddConversation(&records, phone, {{"2024-03-01 09:00:00", "live", kLive}});
        RecordList carved;
        AddConversation(&carved, one.carved_phone, {{"2024-03-01 10:00:00", "gone", kCarved}}, kCarved);

        AddCarvedRecords(kKindMessages, &carved, &records);
        ASSERT_EQ(records.size(), one.live_phones.size() + 1);
        for (size_t i = 0; i < one.live_phones.size(); ++i)
            EXPECT_EQ(Shown(*records[i]), std::vector<std::string>{"live:"});
        EXPECT_TRUE(records.back()->IsDeleted());
        EXPECT_EQ(Shown(*records.back()), std::vector<std::string>{"gone:Carved"});
        EXPECT_EQ(CountDeleted(records), 1u);
    }
}

TEST(CarvedRecordsTest, CarvedRecordsOfOtherKindsFollowTheLiveOnes) {
    RecordList records, carved;
    records.push_back(std::make_unique<Note>());
    carved.push_back(std::make_unique<Note>());
    carved.back()->deleted = kCarved;
    AddCarvedRecords(kKindNotes, &carved, &records);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_FALSE(records[0]->IsDeleted());
    EXPECT_TRUE(records[1]->IsDeleted());
    EXPECT_EQ(CountDeleted(records), 1u);
}

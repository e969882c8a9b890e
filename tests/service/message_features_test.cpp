// What messages carry beside their text, on sample backups of three
// generations: sent files found through the manifest with their types,
// tapbacks folded onto their messages, edits and unsending, the order of
// messages within one second, every layout of attributedBody, and calls
// named from the address book.
#include "sample_content.h"
#include "service/file_type.h"
#include "service/sms_reactions.h"
#include "service_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

using service_test::Find;
using service_test::Item;
using service_test::Number;
using service_test::ReadFile;
using service_test::Size;
using service_test::Text;
using service_test::Texts;
namespace text = sample::text;

// Messages() finds the chat by this number and expects the address-book name "Walker", so the
// differently written number in the address book must still match.
constexpr char kWalker[] = "+15550100999";  // "+1 555 0100 999" in the address book

// A mark only the messages that have it carry: 0 when it is not there.
std::uint64_t Mark(plist_t message, const char* key) {
    // Presence is checked first, so a message without the key counts as 0.
    return plist_dict_get_item(message, key) ? Number(message, key) : 0;
}

class MessageFeaturesTest : public service_test::GeneratedBackupFixture {
protected:
    // The messages of the conversation with Walker, read once per test.
    plist_t Messages() {
        // The plist is fetched on first use and cached in conversations_ for the rest of the test.
        if (!conversations_) conversations_ = session_->Kind(kKindMessages);
        plist_t chat = Find(conversations_.get(), "phone", kWalker);
        EXPECT_TRUE(chat);
        EXPECT_EQ(Text(chat, "another"), "Walker");
        // Returns the chat's message array, or null when the chat is missing (the EXPECTs above
        // have already recorded the failure).
        return chat ? plist_dict_get_item(chat, "message") : nullptr;
    }
    plist_t MessageWithText(const std::string& wanted) {
        plist_t found = Find(Messages(), "text", wanted);
        EXPECT_TRUE(found) << wanted;
        return found;
    }

    // Owns the plist; every node that Messages and MessageWithText return points into it and lives
    // as long as the fixture.
    service::PlistPtr conversations_;
};

TEST_P(MessageFeaturesTest, SentFilesWithTheirTypesSizesAndStoredCopies) {
    plist_t messages = Messages();
    ASSERT_TRUE(messages);
    struct Expected {
        const char* file_name;
        const char* mime_type;  // from the database, its identifier or the first bytes
        const char* magic;      // how the stored copy starts
    };
    // An empty magic makes the prefix check pass trivially, so for those files only
    // MimeTypeOfBytes judges the bytes.
    const Expected kFiles[] = {
        {"photo.jpeg", "image/jpeg", "\xFF\xD8\xFF"},
        {"IMG_0001.PNG", "image/png", "\x89PNG"},
        {"IMG_0002.HEIC", "image/heic", ""},
        {"Audio Message.caf", "audio/x-caf", "caff"},
        {"voice.amr", "audio/amr", "#!AMR"},
        {"Memo.m4a", "audio/mp4", ""},
        {"IMG_0003.MOV", "video/quicktime", ""},
        {"Boarding pass.pdf", "application/pdf", "%PDF-"},
    };
    size_t found = 0;
    for (uint32_t m = 0; m < Size(messages); ++m) {
        plist_t attachments = plist_dict_get_item(Item(messages, m), "attachments");
        for (uint32_t a = 0; a < Size(attachments); ++a) {
            plist_t file = Item(attachments, a);
            for (const Expected& expected : kFiles) {
                if (Text(file, "file_name") != expected.file_name) continue;
                ++found;
                EXPECT_EQ(Text(file, "mime_type"), expected.mime_type) << expected.file_name;
                const std::string bytes = ReadFile(Text(file, "path"));
                // The recorded size must equal the length of the stored copy that path names.
                EXPECT_EQ(Number(file, "size"), bytes.size()) << expected.file_name;
                EXPECT_GT(bytes.size(), 0u) << expected.file_name;
                EXPECT_EQ(bytes.compare(0, std::strlen(expected.magic), expected.magic), 0) << expected.file_name;
                // The type read from the bytes must agree with the type the conversation reports.
                EXPECT_EQ(service::MimeTypeOfBytes(bytes), expected.mime_type) << expected.file_name;
            }
        }
    }
    // Equality means the eight names were matched exactly eight times in all, so a missing file or
    // a duplicate both fail.
    EXPECT_EQ(found, std::size(kFiles));

    // Two files in one message; the text keeps no mark of either.
    plist_t both = MessageWithText("Look at these");
    ASSERT_TRUE(both);
    // The attachments keep their order within the message.
    EXPECT_EQ(Texts(plist_dict_get_item(both, "attachments"), "file_name"),
              (std::vector<std::string>{"photo.jpeg", "IMG_0001.PNG"}));
    // No text may keep that byte sequence or an "[Attachment" placeholder.
    for (const std::string& body : Texts(messages, "text")) {
        EXPECT_EQ(body.find("\xEF\xBF\xBC"), std::string::npos) << body;
        EXPECT_EQ(body.find("[Attachment"), std::string::npos) << body;
    }
}

TEST_P(MessageFeaturesTest, AFileTheBackupLacksHasNoPathAndNoSize) {
    plist_t messages = Messages();
    ASSERT_TRUE(messages);
    plist_t missing = nullptr;
    // The loop stops at the first message that holds the file.
    for (uint32_t m = 0; m < Size(messages) && !missing; ++m) {
        missing = Find(plist_dict_get_item(Item(messages, m), "attachments"), "file_name", "IMG_0420.JPG");
    }
    ASSERT_TRUE(missing);
    EXPECT_EQ(Text(missing, "path"), "");
    EXPECT_EQ(Number(missing, "size"), 0u);
    // Only the path and size depend on the stored copy; the type still comes through.
    EXPECT_EQ(Text(missing, "mime_type"), "image/jpeg");  // the database still says what it was
}

TEST_P(MessageFeaturesTest, EveryLayoutOfTheAttributedBodyGivesItsText) {
    EXPECT_TRUE(MessageWithText(text::kMutableBody));
    EXPECT_TRUE(MessageWithText(text::kReferencedBody));
}

TEST_P(MessageFeaturesTest, MessagesOfOneSecondInTheOrderTheyWereSent) {
    // Only the iOS 9 era is skipped: it stores whole seconds, so two messages in one second cannot
    // be ordered.
    if (ios() < 11) GTEST_SKIP() << "dates in whole seconds";
    const std::vector<std::string> texts = Texts(Messages(), "text");
    const auto first = std::find(texts.begin(), texts.end(), "First within the second");
    const auto second = std::find(texts.begin(), texts.end(), "Second within the second");
    ASSERT_NE(first, texts.end());
    ASSERT_NE(second, texts.end());
    // Adjacency shows that no other message sorts between the two.
    EXPECT_EQ(first + 1, second);
}

TEST_P(MessageFeaturesTest, TapbacksSitOnTheirMessagesAndEditsAreMarked) {
    plist_t messages = Messages();
    ASSERT_TRUE(messages);
    const std::vector<std::string> texts = Texts(messages, "text");
    // Tapbacks are not shown as messages of their own.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Reacted to a message"), 0);
    struct Expected {
        const char* text;
        std::vector<std::string> reactions;  // "who which", in the order left
    };
    // Of the eras run (9, 12, 17), only 17 counts as modern.
    const bool modern = ios() >= 16;
    const Expected kReactions[] = {
        {"Look at these", modern ? std::vector<std::string>{"Walker loved"} : std::vector<std::string>{}},
        {"Boarding pass", {}},
    };
    for (const Expected& expected : kReactions) {
        plist_t message = MessageWithText(expected.text);
        ASSERT_TRUE(message);
        std::vector<std::string> reactions;
        plist_t list = plist_dict_get_item(message, "reactions");
        for (uint32_t r = 0; r < Size(list); ++r) {
            reactions.push_back(Text(Item(list, r), "who") + " " + Text(Item(list, r), "which"));
            // Every reaction on these messages carries type 0.
            EXPECT_EQ(Number(Item(list, r), "type"), 0u);
        }
        EXPECT_EQ(reactions, expected.reactions) << expected.text;
    }
    uint32_t edited = 0, unsent = 0;
    for (uint32_t m = 0; m < Size(messages); ++m) {
        edited += Mark(Item(messages, m), "edited") != 0;
        unsent += Mark(Item(messages, m), "unsent") != 0;
    }
    // Modern backups hold exactly one edited and one unsent message; older ones hold none.
    EXPECT_EQ(edited, modern ? 1u : 0u);
    EXPECT_EQ(unsent, modern ? 1u : 0u);
    if (!modern) return;

    plist_t final_text = MessageWithText("See you at 8");
    ASSERT_TRUE(final_text);
    EXPECT_EQ(Mark(final_text, "edited"), 1u);
    // The edited message still carries its reaction.
    EXPECT_EQ(Text(Item(plist_dict_get_item(final_text, "reactions"), 0), "which"), "questioned");
    // Laughed at, then emphasized instead: only the last stands.
    plist_t video = nullptr;
    for (uint32_t m = 0; m < Size(messages) && !video; ++m) {
        if (Find(plist_dict_get_item(Item(messages, m), "attachments"), "file_name", "IMG_0003.MOV")) {
            video = Item(messages, m);
        }
    }
    ASSERT_TRUE(video);
    plist_t on_video = plist_dict_get_item(video, "reactions");
    // Only one reaction remains on the video, and it is the last one left.
    ASSERT_EQ(Size(on_video), 1u);
    EXPECT_EQ(Text(Item(on_video, 0), "which"), "emphasized");
    plist_t taken_back = nullptr;
    for (uint32_t m = 0; m < Size(messages); ++m) {
        if (Mark(Item(messages, m), "unsent") != 0) taken_back = Item(messages, m);
    }
    ASSERT_TRUE(taken_back);
    // An unsent message has no text and is not also marked as edited.
    EXPECT_EQ(Text(taken_back, "text"), "");
    EXPECT_EQ(Mark(taken_back, "edited"), 0u);
}

TEST_P(MessageFeaturesTest, CallsTakeTheNameOfTheirContactUnlessTheyHaveOne) {
    auto calls = session_->Kind(kKindCallHistory);
    // The expected name includes quote characters, which must come through unchanged.
    const std::string zoe = "Zo\xC3\xAB O'Brien \"Zed\"";
    EXPECT_EQ(Text(Find(calls.get(), "address", "+14155550101"), "name"), zoe);
    // An e-mail address is matched to the contact as well as a phone number.
    EXPECT_EQ(Text(Find(calls.get(), "address", "zoe@example.com"), "name"), zoe);  // e-mail case
    // Its own name wins over the address book's.
    EXPECT_EQ(Text(Find(calls.get(), "address", "4155550199"), "name"), "\xD9\x85\xD8\xB1\xD9\x8A\xD9\x85");
    // A number no contact has gives an empty name.
    EXPECT_EQ(Text(Find(calls.get(), "address", "+15550000000"), "name"), "");  // nobody's number
}

// 9: Manifest.mbdb and dates in seconds; 12: nanoseconds; 17: edits and tapbacks.
INSTANTIATE_TEST_SUITE_P(Eras, MessageFeaturesTest, ::testing::Values(9, 12, 17),
                         [](const ::testing::TestParamInfo<int>& info) { return "iOS" + std::to_string(info.param); });

TEST(MessageFeaturesParts, TapbacksAndTheirTargets) {
    // Tapback types fall in 2000–2005 and 3000–3005; the next loop checks the values just outside
    // both ranges.
    for (std::int64_t type : {2000, 2005, 3000, 3005}) EXPECT_TRUE(service::IsTapback(type)) << type;
    for (std::int64_t type : {0, 1999, 2006, 2999, 3006}) EXPECT_FALSE(service::IsTapback(type)) << type;
    const struct {
        const char* associated;
        const char* target;
    } kTargets[] = {
        {"p:0/ABC-1", "ABC-1"}, {"p:12/ABC-1", "ABC-1"}, {"bp:ABC-1", "ABC-1"}, {"ABC-1", "ABC-1"},
        {"p:0", ""},            {"", ""},
    };
    // The prefixes "p:N/" and "bp:" are dropped ("p:12/ABC-1" gives "ABC-1"), a bare id stays as
    // it is, and "p:0" with nothing after it gives "".
    for (const auto& c : kTargets) EXPECT_EQ(service::TapbackTarget(c.associated), c.target) << c.associated;
}

TEST(MessageFeaturesParts, TypesFromIdentifiersAndFirstBytes) {
    const struct {
        std::string head;
        const char* mime;
    } kHeads[] = {
        {"\xFF\xD8\xFF\xE0", "image/jpeg"},
        {"GIF89a", "image/gif"},
        {std::string("\0\0\0\x18" "ftypheic", 12), "image/heic"},
        {std::string("\0\0\0\x14" "ftypqt  ", 12), "video/quicktime"},
        {std::string("\0\0\0\x14" "ftypM4A ", 12), "audio/mp4"},
        {std::string("\0\0\0\x14" "ftypzzzz", 12), ""},  // a brand phones do not send
        {std::string("\0\0\0\x14" "ftyp", 8), ""},      // cut before the brand
        {"BEGIN:VCARD\r\n", "text/vcard"},
        {"", ""},
        {"plain words", ""},
    };
    // An unknown brand, or data cut before the brand, gives "" instead of a guess.
    for (const auto& c : kHeads) EXPECT_EQ(service::MimeTypeOfBytes(c.head), c.mime) << c.head;
    // The identifier matches regardless of case.
    EXPECT_EQ(service::MimeTypeOfUti("public.JPEG"), "image/jpeg");
    EXPECT_EQ(service::MimeTypeOfUti("com.apple.m4a-audio"), "audio/mp4");
    // An identifier with no known type gives "".
    EXPECT_EQ(service::MimeTypeOfUti("dyn.ah62d4rv4ge8"), "");
}

}  // namespace

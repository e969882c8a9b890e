#include "po_file.h"

#include <gtest/gtest.h>

// The catalog checks are only as good as the reader: it must see what msgfmt
// sees, or a fuzzy or half-read message would pass as translated.
TEST(PoFileTest, ReadsMessagesAsMsgfmtDoes) {
    const PoFile file = ParsePo(R"(# A translator's comment
msgid ""
msgstr ""
"Content-Type: text/plain; charset=UTF-8\n"

#: src/a.cpp:12 src/b.cpp:3
msgid "  Ok  "
msgstr "  OK  "

#, fuzzy
msgid "Back"
msgstr "Zurück"

msgid ""
"Two \"quoted\" "
"lines\n"
msgstr "Zwei\tZeilen\\"

msgid "Empty"
msgstr ""

msgctxt "menu"
msgid "Help"
msgstr "Hilfe"

#, c-format
msgid "%d item"
msgid_plural "%d items"
msgstr[0] "%d Element"
msgstr[1] ""

#~ msgid "Old"
#~ msgstr "Alt"
)");
    ASSERT_EQ(file.error, "");
    ASSERT_EQ(file.messages.size(), 6u);

    const PoMessage& ok = file.messages[0];
    EXPECT_EQ(ok.id, "  Ok  ");
    EXPECT_EQ(ok.translations, std::vector<std::string>{"  OK  "});
    EXPECT_EQ(ok.references, (std::vector<std::string>{"src/a.cpp:12", "src/b.cpp:3"}));
    EXPECT_EQ(ok.line, 7);
    EXPECT_TRUE(ok.IsTranslated());

    EXPECT_TRUE(file.messages[1].fuzzy);
    EXPECT_FALSE(file.messages[1].IsTranslated());

    EXPECT_EQ(file.messages[2].id, "Two \"quoted\" lines\n");
    EXPECT_EQ(file.messages[2].translations.front(), "Zwei\tZeilen\\");
    EXPECT_FALSE(file.messages[2].fuzzy);

    EXPECT_FALSE(file.messages[3].IsTranslated());

    EXPECT_EQ(file.messages[4].context, "menu");
    EXPECT_EQ(file.messages[4].id, "Help");

    const PoMessage& plural = file.messages[5];
    EXPECT_EQ(plural.plural_id, "%d items");
    EXPECT_EQ(plural.translations, (std::vector<std::string>{"%d Element", ""}));
    EXPECT_FALSE(plural.IsTranslated());
}

TEST(PoFileTest, ReportsTheLineOfWhatItCannotRead) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"msgid \"open\nmsgstr \"\"\n", "line 1: a malformed quoted text"},
        {"msgid \"a\"\nmsgstr \"b\\q\"\n", "line 2: a malformed quoted text"},
        {"msgstr \"b\"\n", "line 1: a field before its msgid"},
        {"msgid \"a\"\nmsgid_plural \"as\"\nmsgstr[1] \"b\"\n",
         "line 3: plural forms out of order"},
        {"msgid \"a\"\nmsgstr \"b\"\n\n\"stray\"\n",
         "line 4: a quoted line that continues no field"},
        {"msgid \"a\"\nmsgtext \"b\"\n", "line 2: an unknown keyword"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParsePo(c.text).error, c.error) << c.text;
    }
    EXPECT_EQ(ReadPoFile("/nonexistent/de.po").error, "cannot open /nonexistent/de.po");
}

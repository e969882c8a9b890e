// Exported pages opened in headless Chromium: the table, hostile texts and
// the filter box, as a user would see them.
#include "export_fixture.h"

#include "../support/headless_chromium.h"
#include "../support/page_on_load.h"

#include <cctype>
#include <map>
#include <tuple>

namespace {

using Rows = std::vector<std::vector<std::string>>;

// The text of a serialized text node.
std::string Unescape(const std::string& html) {
    static const std::map<std::string, std::string> kReferences = {
        {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&nbsp;", "\xC2\xA0"}};
    std::string text;
    for (size_t i = 0; i < html.size();) {
        bool replaced = false;
        if (html[i] == '&') {
            for (const auto& [reference, character] : kReferences) {
                if (html.compare(i, reference.size(), reference) == 0) {
                    text += character;
                    i += reference.size();
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced) text += html[i++];
    }
    return text;
}

// The texts of the <tag> elements between `from` and `to` (elements of this
// page never nest in themselves).
std::vector<std::string> Texts(const std::string& dom, const std::string& tag, size_t from, size_t to) {
    std::vector<std::string> texts;
    const std::string open = "<" + tag;
    const std::string close = "</" + tag + ">";
    for (size_t at = dom.find(open, from); at < to; at = dom.find(open, at + 1)) {
        const char after = dom[at + open.size()];
        if (after != '>' && after != ' ') continue;  // <thead> is not <th>
        const size_t start = dom.find('>', at) + 1;
        const size_t end = dom.find(close, start);
        texts.push_back(Unescape(dom.substr(start, end - start)));
    }
    return texts;
}

std::vector<std::string> HeaderOf(const std::string& dom) {
    const size_t head = dom.find("id=\"head\"");
    return Texts(dom, "th", head, dom.find("</table>", head));
}

// The cells of the rows built, in page order; the spacers that stand for
// the rows not built are left out.
Rows RowsOf(const std::string& dom) {
    Rows rows;
    const size_t end = dom.find("id=\"note\"");
    for (size_t at = dom.find("<tbody>"); at < end; at = dom.find("<tbody>", at + 1)) {
        const size_t body_end = dom.find("</tbody>", at);
        for (size_t row = dom.find("<tr", at); row < body_end; row = dom.find("<tr", row + 1)) {
            const size_t tag_end = dom.find('>', row);
            if (dom.substr(row, tag_end - row).find("class=\"spacer\"") != std::string::npos) continue;
            rows.push_back(Texts(dom, "td", row, dom.find("</tr>", row)));
        }
    }
    return rows;
}

// The row count as shown, without the digit grouping of the browser's
// locale: "2,500 rows", "2.500 rows" and "2\u202F500 rows" all read "2500 rows".
std::string CountOf(const std::string& dom) {
    const size_t count = dom.find("id=\"count\"");
    const size_t start = dom.find('>', count) + 1;
    std::string words;
    for (char c : Unescape(dom.substr(start, dom.find('<', start) - start))) {
        if (std::isalnum(static_cast<unsigned char>(c)) || c == ' ') words += c;
    }
    return words;
}

// A copy of the page that scrolls to its end once loaded, as a reader
// pressing End would. The scroll event is sent at once: a headless browser
// on virtual time may never draw the frame that would send it.
fs::path ScrolledToTheEnd(const fs::path& page) {
    return CopyRunningOnLoad(page, "scrolled ",
                             "scrollTo(0, document.documentElement.scrollHeight);"
                             " dispatchEvent(new Event(\"scroll\"));");
}

class ExportBrowserTest : public testing::Test {
protected:
    void SetUp() override {
        if (!chromium_.available()) {
            GTEST_SKIP() << "chromium is not installed (scripts/setup installs it); "
                            "the exported pages were not opened in a browser";
        }
    }

    // Exports the records with the installed template; returns the page.
    fs::path ExportPage(int kind, const RecordList& records, const char* file_name) {
        std::vector<int> all;
        for (size_t i = 0; i < records.size(); ++i) all.push_back(static_cast<int>(i));
        auto job = std::make_unique<ExportJob>();
        job->kind = kind;
        job->records = &records;
        job->selected = all;
        job->folder = Wx(folder_.path());
        EXPECT_EQ(DomainExport::Export(*job), 0);
        return folder_ / file_name;
    }

    std::string Open(const fs::path& page, const std::string& fragment = "") {
        std::string dom;
        EXPECT_TRUE(chromium_.DumpDom(HeadlessChromium::FileUrl(page.string(), fragment), dom))
            << chromium_.browser() << " failed on " << page;
        return dom;
    }

    HeadlessChromium chromium_;
    TempDir folder_;
};

}  // namespace

TEST_F(ExportBrowserTest, ShowsTheHeaderAndEveryRowWithHostileTextsAsPlainText) {
    // Each hostile text would add a <pwned-…> element if the page ran it.
    const std::vector<std::pair<std::string, std::string>> notes = {
        {"plain", "first note"},
        {"</script><script>document.body.appendChild(document.createElement('pwned-'+'one'))</script>",
         "<img src=x onerror=\"document.body.appendChild(document.createElement('pwned-'+'two'))\">"},
        {"<!--<script>", "]]><svg onload=document.body.appendChild(document.createElement('pwned-'+'three'))>"},
        {"quotes \" ' & \\ back\\slash", "two\nlines\u2028and a separator"},
        {"emoji \xF0\x9F\x98\x80", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D right to left"},
    };
    RecordList records;
    for (const auto& [title, body] : notes) {
        auto& note = Add<Note>(records);
        note.create_date = "2024-05-01 10:00:00";
        note.title = wxString::FromUTF8(title);
        note.body = wxString::FromUTF8(body);
    }

    const std::string dom = Open(ExportPage(kKindNotes, records, "Notes.html"));
    ASSERT_FALSE(dom.empty());
    EXPECT_EQ(dom.find("<pwned-"), std::string::npos) << "a record text ran as markup";
    EXPECT_NE(dom.find("<title>Notes</title>"), std::string::npos);
    EXPECT_EQ(HeaderOf(dom), (std::vector<std::string>{"Date Time", "Title", "Contents", "Deleted"}));
    std::vector<std::vector<std::string>> expected;
    for (const auto& [title, body] : notes) expected.push_back({"2024-05-01 10:00:00", title, body, ""});
    EXPECT_EQ(RowsOf(dom), expected);
    EXPECT_EQ(CountOf(dom), "5 rows");
}

TEST_F(ExportBrowserTest, TheFilterBoxNarrowsTheRowsAndKeepsConversationsTogether) {
    RecordList records;
    auto& ann = Add<Sms>(records);
    ann.another = "Ann";
    ann.phone = "+1 555 0100";
    ann.messages.push_back(MakeMessage("2024-05-01 18:00:00", 0, "Dinner at eight?"));
    ann.messages.push_back(MakeMessage("2024-05-01 18:05:00", 1, "Yes"));
    auto& bob = Add<Sms>(records);
    bob.another = "Bob";
    bob.phone = "+1 555 0101";
    bob.messages.push_back(MakeMessage("2024-05-02 09:00:00", 0, "Call me"));
    bob.messages.push_back(MakeMessage("2024-05-02 09:30:00", 1, "Later, at dinner"));
    Add<Sms>(records).another = "Cleo";
    const fs::path page = ExportPage(kKindMessages, records, "Messages.html");

    const std::vector<std::string> ann_row = {"1", "Ann", "+1 555 0100", "->", "-", "-", "-", ""};
    const std::vector<std::string> bob_row = {"2", "Bob", "+1 555 0101", "->", "-", "-", "-", ""};
    const std::vector<std::string> dinner = {"", "", "", "->", "2024-05-01 18:00:00", "Received",
                                             "Dinner at eight?", ""};
    const std::vector<std::string> yes = {"", "", "", "->", "2024-05-01 18:05:00", "Sent", "Yes", ""};
    const std::vector<std::string> call = {"", "", "", "->", "2024-05-02 09:00:00", "Received", "Call me", ""};
    const std::vector<std::string> later = {"", "", "", "->", "2024-05-02 09:30:00", "Sent",
                                            "Later, at dinner", ""};
    const struct {
        const char* fragment;
        const char* count;
        Rows shown;
    } cases[] = {
        // A message that matches shows with the conversation it belongs to.
        {"DINNER", "4 of 7 rows", {ann_row, dinner, bob_row, later}},
        // A conversation that matches shows with all its messages.
        {"bob", "3 of 7 rows", {bob_row, call, later}},
        // Every word must match, in the message or its conversation.
        {"ann%20yes", "2 of 7 rows", {ann_row, yes}},
        {"nobody", "0 of 7 rows", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fragment);
        const std::string dom = Open(page, c.fragment);
        EXPECT_EQ(CountOf(dom), c.count);
        EXPECT_EQ(RowsOf(dom), c.shown);
    }
}

// A long page builds only the rows in and near the window, of heights it
// can only estimate until they are built; the others are reached by
// scrolling, and the filter searches them all.
TEST_F(ExportBrowserTest, ALongPageBuildsTheRowsInViewAndReachesEveryOtherRow) {
    constexpr int kNotes = 5000;
    RecordList records;
    for (int i = 0; i < kNotes; ++i) {
        auto& note = Add<Note>(records);
        note.title = wxString::Format("note %d", i);
        for (int word = 0; word <= i % 60; ++word) note.body += word % 25 == 24 ? "words\n" : "words ";
    }
    const fs::path page = ExportPage(kKindNotes, records, "Notes.html");
    const auto titles = [](const Rows& rows) {
        std::vector<std::string> titles;
        for (const auto& row : rows) titles.push_back(row.size() > 1 ? row[1] : "");
        return titles;
    };

    const std::string opened = Open(page);
    EXPECT_EQ(CountOf(opened), "5000 rows");
    const std::vector<std::string> first = titles(RowsOf(opened));
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.front(), "note 0");
    EXPECT_LT(first.size(), 300u) << "every row was built";

    const std::vector<std::string> last = titles(RowsOf(Open(ScrolledToTheEnd(page))));
    ASSERT_FALSE(last.empty());
    EXPECT_EQ(last.back(), "note 4999");
    EXPECT_LT(last.size(), 300u);

    const std::string filtered = Open(page, "note%204321");
    EXPECT_EQ(CountOf(filtered), "1 of 5000 rows");
    EXPECT_EQ(titles(RowsOf(filtered)), std::vector<std::string>{"note 4321"});
}

TEST_F(ExportBrowserTest, TheCallHistoryKeepsEachCallsTypeAfterItsDate) {
    const std::vector<std::vector<std::string>> calls = {
        {"Ann", "+1 555 0100", "2024-05-01 18:00:00", "Incoming", "00:01:05", ""},
        {"Bob", "+1 555 0101", "2024-05-02 09:00:00", "Missed", "00:00:00", ""},
        {"Cleo", "cleo@example.org", "2024-05-03 12:30:00", "FaceTime Video", "00:12:40", ""},
    };
    RecordList records;
    for (const auto& fields : calls) {
        auto& call = Add<CallHistory>(records);
        call.name = fields[0];
        call.address = fields[1];
        call.date = fields[2];
        call.type = fields[3];
        call.duration = fields[4];
    }
    const fs::path page = ExportPage(kKindCallHistory, records, "Call History.html");

    const std::string dom = Open(page);
    EXPECT_EQ(HeaderOf(dom),
              (std::vector<std::string>{"Name", "Phone Number", "Date Time", "Type", "Duration", "Deleted"}));
    EXPECT_EQ(RowsOf(dom), calls);
    // The type is searchable like every other cell.
    EXPECT_EQ(RowsOf(Open(page, "missed")), Rows{calls[1]});
}

TEST_F(ExportBrowserTest, AMessagesFilesShowInItsRowPicturesInlineAndLazily) {
    folder_.Write("backup/1", "\xFF\xD8\xFF picture");
    folder_.Write("backup/2", "%PDF-1.4");
    RecordList records;
    auto& chat = Add<Sms>(records);
    chat.another = "Ann";
    chat.messages.push_back(MakeMessage("2024-05-01 10:00:00", 0, "look"));
    for (const auto& [name, mime, stored] : {std::tuple{"#1 tree.jpg", "image/jpeg", "backup/1"},
                                             std::tuple{"notes <b>.pdf", "application/pdf", "backup/2"}}) {
        MessageAttachment attachment;
        attachment.file_name = name;
        attachment.mime_type = mime;
        attachment.path = Wx(folder_ / stored);
        chat.messages.back()->attachments.push_back(attachment);
    }

    const std::string dom = Open(ExportPage(kKindMessages, records, "Messages.html"));
    ASSERT_FALSE(dom.empty());
    // Names travel as text and as escaped addresses, never as markup.
    EXPECT_NE(dom.find("<a href=\"Messages_files/Ann/%231%20tree.jpg\"><img loading=\"lazy\""),
              std::string::npos) << dom;
    EXPECT_NE(dom.find("<a href=\"Messages_files/Ann/notes%20_b_.pdf\">notes &lt;b&gt;.pdf</a>"),
              std::string::npos);
    EXPECT_EQ(dom.find("<b>"), std::string::npos);
    // The files are in the message's own row, below its text, before the
    // row's deleted mark.
    const Rows rows = RowsOf(dom);
    ASSERT_EQ(rows.size(), 2u);
    ASSERT_GE(rows[1].size(), 2u);
    const std::string& text_cell = rows[1][rows[1].size() - 2];
    EXPECT_EQ(text_cell.rfind("look<div class=\"files\">", 0), 0u) << text_cell;

    // The filter finds a message by its files' names.
    const std::string filtered = Open(folder_ / "Messages.html", "tree");
    EXPECT_EQ(CountOf(filtered), "2 of 2 rows");
}

// The "Only deleted" box keeps the deleted rows: a deleted message under its
// conversation, a deleted contact with its properties; with words in the
// filter box, a row must match both. The address keeps the box's state.
TEST_F(ExportBrowserTest, OnlyDeletedKeepsTheDeletedRowsWithTheItemsTheyBelongTo) {
    RecordList chats;
    auto& ann = Add<Sms>(chats);
    ann.another = "Ann";
    ann.messages.push_back(MakeMessage("d1", 0, "live hello"));
    ann.messages.push_back(MakeMessage("d2", 1, "gone dinner"));
    ann.messages.back()->deleted = DeletedMark::kRecentlyDeleted;
    auto& bob = Add<Sms>(chats);
    bob.another = "Bob";
    bob.messages.push_back(MakeMessage("d3", 0, "live dinner"));
    const fs::path messages = ExportPage(kKindMessages, chats, "Messages.html");

    RecordList contacts;
    Add<Contact>(contacts).name = "Live";
    auto& gone = Add<Contact>(contacts);
    gone.name = "Gone";
    gone.deleted = DeletedMark::kCarved;
    gone.properties = {{"mobile", "+1 555 0100"}};
    const fs::path people = ExportPage(kKindContacts, contacts, "Contacts.html");

    const std::vector<std::string> ann_row = {"1", "Ann", "", "->", "-", "-", "-", ""};
    const std::vector<std::string> gone_dinner = {"", "", "", "->", "d2", "Sent", "gone dinner", "Recently deleted"};
    const std::vector<std::string> gone_row = {"2", "Gone", "", "", "", "", "", "", "", "-", "-", "Carved"};
    const std::vector<std::string> gone_mobile = {"", "", "", "", "", "", "", "", "", "mobile", "+1 555 0100", ""};
    const struct {
        const fs::path* page;
        const char* fragment;
        const char* count;
        Rows shown;
    } cases[] = {
        {&messages, "deleted&", "2 of 5 rows", {ann_row, gone_dinner}},
        {&messages, "deleted&dinner", "2 of 5 rows", {ann_row, gone_dinner}},
        {&messages, "deleted&bob", "0 of 5 rows", {}},
        {&people, "deleted&", "2 of 3 rows", {gone_row, gone_mobile}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fragment);
        const std::string dom = Open(*c.page, c.fragment);
        EXPECT_EQ(CountOf(dom), c.count);
        EXPECT_EQ(RowsOf(dom), c.shown);
        // The box is there, labelled, and checked as the address says.
        EXPECT_NE(dom.find("<span id=\"deleted-label\">Only deleted</span>"), std::string::npos);
        EXPECT_NE(dom.find("id=\"deleted-only\">"), std::string::npos) << "the box is hidden";
    }
    // Without the box checked, every row shows; deleted rows carry their mark.
    const std::string all = Open(messages);
    EXPECT_EQ(CountOf(all), "5 rows");
    EXPECT_NE(all.find("<tr class=\"deleted\">"), std::string::npos);
}

// A filter in the address answers before the page has made its search text,
// by another path than a typed filter, which searches that text: both find
// the same rows, whatever the case of the letters, the files' names or the
// letters whose lower case is longer ("\u0130"), which move every place in
// the text after them.
TEST_F(ExportBrowserTest, AFilterInTheAddressFindsTheRowsATypedFilterFinds) {
    folder_.Write("backup/1", "\xFF\xD8\xFF picture");
    RecordList records;
    auto& ann = Add<Sms>(records);
    ann.another = "Ann";
    ann.messages.push_back(MakeMessage("2024-05-01 18:00:00", 0, "Dinner in \xC4\xB0stanbul?"));
    ann.messages.push_back(MakeMessage("2024-05-01 18:05:00", 1, "Yes"));
    MessageAttachment tree;
    tree.file_name = "Tree.jpg";
    tree.mime_type = "image/jpeg";
    tree.path = Wx(folder_ / "backup/1");
    ann.messages.back()->attachments.push_back(tree);
    auto& bob = Add<Sms>(records);
    bob.another = wxString::FromUTF8("\xCE\x9F\xCE\x94\xCE\x9F\xCE\xA3 Bob");  // a final sigma in capitals
    bob.messages.push_back(MakeMessage("2024-05-02 09:00:00", 0, "Later, at DINNER"));
    const fs::path page = ExportPage(kKindMessages, records, "Messages.html");

    const struct {
        const char* words;
        const char* count;
    } cases[] = {
        {"dinner", "4 of 5 rows"},
        {"ann%20yes", "2 of 5 rows"},
        {"tree", "2 of 5 rows"},
        {"%C4%B0STANBUL%20dinner", "2 of 5 rows"},
        {"%CE%BF%CE%B4%CE%BF%CF%82%20later", "2 of 5 rows"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words);
        const std::string addressed = Open(page, c.words);
        const std::string typed = Open(CopyTypingInTheFilterBox(page, c.words));
        EXPECT_EQ(CountOf(addressed), c.count);
        EXPECT_EQ(CountOf(typed), c.count);
        EXPECT_EQ(RowsOf(typed), RowsOf(addressed));
        EXPECT_NE(typed.find("data-search-text-ms"), std::string::npos) << "the typed filter had no search text";
    }
}

// The titles and rows that each record kind puts on its page.
#include "export_fixture.h"

#include "domain/carved_records.h"

#include <functional>

namespace {

// One parameter of ExportRowsTest: the kind exported, the page file and title it must produce, how
// to fill the records, which indices to select, and the whole table the page must hold.
struct PageCase {
    const char* name;
    int kind;
    const char* file_name;
    const char* title;
    // Builds the records at run time, so a case can use helpers such as AddCarvedRecords rather
    // than literal data.
    std::function<void(RecordList&)> fill;
    std::vector<int> selected;
    // The first row holds the column titles; each later row is one table row of the page, with
    // cells compared as text.
    Table expected;
};

// One case per record kind; the fields hold their own names so that a field
// in the wrong column shows. Every kind ends with the deleted mark, empty for
// a live record.
std::vector<PageCase> PageCases() {
    // Cases are built once, when INSTANTIATE_TEST_SUITE_P evaluates ValuesIn.
    return {
        {"CallHistory", kKindCallHistory, "Call History.html", "Call History",
         [](RecordList& records) {
             auto& call = Add<CallHistory>(records);
             call.name = "name";
             call.address = "address";
             call.date = "date";
             call.type = "type";
             call.duration = "duration";
             // A second call with no fields set except the mark, so its row is all empty cells but
             // "Carved".
             Add<CallHistory>(records).deleted = DeletedMark::kCarved;
         },
         {0, 1},
         {{"Name", "Phone Number", "Date Time", "Type", "Duration", "Deleted"},
          {"name", "address", "date", "type", "duration", ""},
          {"", "", "", "", "", "Carved"}}},
        {"ContactsWithNoAndThreeProperties", kKindContacts, "Contacts.html", "Contacts",
         [](RecordList& records) {
             // The contact without properties gets "-" under Type and Value on its own row.
             auto& bare = Add<Contact>(records);
             bare.name = "name";
             bare.organization = "organization";
             bare.department = "department";
             bare.note = "note";
             bare.birthday = "birthday";
             bare.job_title = "job_title";
             bare.nick_name = "nick_name";
             bare.creation_date = "creation_date";
             // The contact with three properties gets its own row with "-", then one row per
             // property, with the contact cells left empty. Both properties keyed "mobile" appear,
             // in the order they were added.
             auto& full = Add<Contact>(records);
             full.name = "Ann";
             full.deleted = DeletedMark::kCarved;
             full.properties = {{"mobile", "+1 555 0100"},
                                {"mobile", "+1 555 0101"},
                                {"email", "ann@example.org"}};
         },
         {0, 1},
         {{"ID", "Name", "Organization", "Department", "Note", "Birthday", "Job Title",
           "Nick Name", "Create Date", "Type", "Value", "Deleted"},
          {"1", "name", "organization", "department", "note", "birthday", "job_title",
           "nick_name", "creation_date", "-", "-", ""},
          {"2", "Ann", "", "", "", "", "", "", "", "-", "-", "Carved"},
          {"", "", "", "", "", "", "", "", "", "mobile", "+1 555 0100", ""},
          {"", "", "", "", "", "", "", "", "", "mobile", "+1 555 0101", ""},
          {"", "", "", "", "", "", "", "", "", "email", "ann@example.org", ""}}},
        {"ConversationsWithAndWithoutMessages", kKindMessages, "Messages.html", "Messages",
         [](RecordList& records) {
             // The conversation row carries "-" in its message cells; each message then gets a row
             // under it. Types 1 and 7 both show "Sent", and 0 shows "Received".
             auto& chat = Add<Sms>(records);
             chat.another = "another";
             chat.phone = "phone";
             chat.messages.push_back(MakeMessage("date 1", 0, "received text"));
             chat.messages.push_back(MakeMessage("date 2", 1, "sent text"));
             // Messages are held by pointer, so the mark is set on the message that was just
             // added.
             chat.messages.back()->deleted = DeletedMark::kRecentlyDeleted;
             chat.messages.push_back(MakeMessage("date 3", 7, "also sent"));
             chat.messages.back()->deleted = DeletedMark::kCarved;
             // A conversation without messages still gets one row, with its own deleted mark.
             auto& empty = Add<Sms>(records);
             empty.phone = "+1 555 0199";
             empty.deleted = DeletedMark::kCarved;
         },
         {0, 1},
         {{"ID", "Name", "Phone Number", "Message", "Date Time", "Type", "Text", "Deleted"},
          {"1", "another", "phone", "->", "-", "-", "-", ""},
          {"", "", "", "->", "date 1", "Received", "received text", ""},
          {"", "", "", "->", "date 2", "Sent", "sent text", "Recently deleted"},
          {"", "", "", "->", "date 3", "Sent", "also sent", "Carved"},
          {"2", "", "+1 555 0199", "->", "-", "-", "-", "Carved"}}},
        // What the page gets after a scan: carved messages of a conversation
        // still on the phone among its messages, not a conversation apart.
        {"CarvedMessagesInTheirLiveConversation", kKindMessages, "Messages.html", "Messages",
         [](RecordList& records) {
             // Only the live conversation is selected ({0}). The carved one must come through
             // AddCarvedRecords, not as a record of its own.
             auto& chat = Add<Sms>(records);
             chat.phone = "+1 555 0100";
             chat.messages.push_back(MakeMessage("2024-03-01 09:00:00", 0, "live morning"));
             chat.messages.push_back(MakeMessage("2024-03-01 18:00:00", 1, "live evening"));
             RecordList carved;
             auto& gone = Add<Sms>(carved);
             gone.phone = "+1 555 0100";
             gone.deleted = DeletedMark::kCarved;
             gone.messages.push_back(MakeMessage("2024-03-01 12:00:00", 0, "carved noon"));
             gone.messages.back()->deleted = DeletedMark::kCarved;
             // After merging, the page lists the messages by time, 09:00, 12:00, 18:00, so the
             // carved noon message sits between the two live ones.
             AddCarvedRecords(kKindMessages, &carved, &records);
         },
         {0},
         {{"ID", "Name", "Phone Number", "Message", "Date Time", "Type", "Text", "Deleted"},
          {"1", "", "+1 555 0100", "->", "-", "-", "-", ""},
          {"", "", "", "->", "2024-03-01 09:00:00", "Received", "live morning", ""},
          {"", "", "", "->", "2024-03-01 12:00:00", "Received", "carved noon", "Carved"},
          {"", "", "", "->", "2024-03-01 18:00:00", "Sent", "live evening", ""}}},
        {"Notes", kKindNotes, "Notes.html", "Notes",
         [](RecordList& records) {
             auto& note = Add<Note>(records);
             note.create_date = "create_date";
             note.title = "title";
             note.body = "body";
         },
         {0},
         {{"Date Time", "Title", "Contents", "Deleted"}, {"create_date", "title", "body", ""}}},
        {"Safari", kKindSafari, "Safari.html", "Safari",
         [](RecordList& records) {
             // One filled record per kind, with each field holding its own name, is enough to
             // check the order of the columns.
             auto& visit = Add<SafariHistory>(records);
             visit.title = "title";
             visit.type = "type";
             visit.url = "url";
         },
         {0},
         {{"Title", "Type", "Url", "Deleted"}, {"title", "type", "url", ""}}},
        {"Calendar", kKindCalendar, "Calendar.html", "Calendar",
         [](RecordList& records) {
             auto& event = Add<Calendar>(records);
             event.title = "title";
             event.location = "location";
             event.description = "description";
             event.url = "url";
             event.start_date = "start_date";
             event.end_date = "end_date";
             event.area = "area";
             event.all_day = "all_day";
             event.status = "status";
         },
         {0},
         {{"Title", "Location", "Description", "Url", "Start Date Time", "End Date Time", "Area",
           "All Day", "Deleted"},
          {"title", "location", "description", "url", "start_date", "end_date", "area",
           "all_day", ""}}},
        {"Reminders", kKindReminders, "Reminders.html", "Reminders",
         [](RecordList& records) {
             // Reminders take the same Calendar record but show fewer columns: url, end_date and
             // all_day are dropped and status is added. That is why every field is filled,
             // including the ones that must not appear.
             auto& reminder = Add<Calendar>(records);
             reminder.title = "title";
             reminder.location = "location";
             reminder.description = "description";
             reminder.url = "url";
             reminder.start_date = "start_date";
             reminder.end_date = "end_date";
             reminder.area = "area";
             reminder.all_day = "all_day";
             reminder.status = "status";
         },
         {0},
         {{"Title", "Location", "Description", "Status", "Start Date Time", "Area", "Deleted"},
          {"title", "location", "description", "status", "start_date", "area", ""}}},
    };
}

// Test names and failures show the case's name, not its bytes.
void PrintTo(const PageCase& page, std::ostream* out) { *out << page.name; }

// An empty fixture; each PageCase reaches the test through GetParam.
class ExportRowsTest : public testing::TestWithParam<PageCase> {};

}  // namespace

TEST_P(ExportRowsTest, WritesTheKindsPageWithItsTitlesAndRows) {
    const PageCase& page = GetParam();
    TempDir folder;
    WriteText(folder / "template.html", kPlainTemplate);
    fs::create_directory(folder / "out");
    RecordList records;
    // The page needs a plain template, so the case only supplies the records.
    page.fill(records);

    auto job = MakeJob(page.kind, records, page.selected, Wx(folder / "out"),
                       Wx(folder / "template.html"));
    // Export returns 0 here because every selected index leads to a record of the kind, which the
    // last test shows is what it counts.
    EXPECT_EQ(DomainExport::Export(*job), 0);

    // ASSERT stops the test when the page is missing or another file is written, before the read
    // below.
    ASSERT_EQ(FileNames(folder / "out"), std::vector<std::string>{page.file_name});
    const std::string written = ReadText(folder.path() / "out" / page.file_name);
    // The template's title must be replaced by the kind's title.
    EXPECT_NE(written.find(std::string("<title>") + page.title + "</title>"), std::string::npos);
    EXPECT_EQ(TableOfPage(written), page.expected);
}

// The generator names each instance after its case, so case names have to stay valid test
// identifiers: letters and digits only.
INSTANTIATE_TEST_SUITE_P(EveryRecordKind, ExportRowsTest, testing::ValuesIn(PageCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ExportRowsTest, IdsNumberTheExportedItemsNotTheRecords) {
    TempDir folder;
    WriteText(folder / "template.html", kPlainTemplate);
    RecordList records;
    // Eight contacts, so the selected indices 3 and 7 differ from the IDs 1 and 2 they should get.
    for (int i = 0; i < 8; ++i) Add<Contact>(records).name = wxString::Format("contact %d", i);

    auto job =
        MakeJob(kKindContacts, records, {3, 7}, Wx(folder.path()), Wx(folder / "template.html"));
    EXPECT_EQ(DomainExport::Export(*job), 0);

    const Table table = TableOfPage(ReadText(folder / "Contacts.html"));
    // Three rows: the header plus one row per selected contact.
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table[1][0], "1");
    EXPECT_EQ(table[1][1], "contact 3");
    EXPECT_EQ(table[2][0], "2");
    EXPECT_EQ(table[2][1], "contact 7");
}

// The second export selects only the second note. A page that was appended to, or written beside
// the old one, would show up as more rows or a second file.
TEST(ExportRowsTest, ExportingTheSameKindAgainOverwritesThePage) {
    TempDir folder;
    WriteText(folder / "template.html", kPlainTemplate);
    RecordList records;
    Add<Note>(records).title = "first";
    Add<Note>(records).title = "second";
    const wxString template_path = Wx(folder / "template.html");

    EXPECT_EQ(DomainExport::Export(
                  *MakeJob(kKindNotes, records, {0, 1}, Wx(folder.path()), template_path)),
              0);
    EXPECT_EQ(
        DomainExport::Export(*MakeJob(kKindNotes, records, {1}, Wx(folder.path()), template_path)),
        0);

    const Table table = TableOfPage(ReadText(folder / "Notes.html"));
    // Two rows: the header and "second"; "first" from the earlier export must be gone.
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[1][1], "second");
    // Only the template and the one page remain in the folder.
    EXPECT_EQ(FileNames(folder.path()), (std::vector<std::string>{"Notes.html", "template.html"}));
}

TEST(ExportRowsTest, WritesNothingForAnEmptySelectionOrAnUnknownKind) {
    TempDir folder;
    WriteText(folder / "template.html", kPlainTemplate);
    RecordList records;
    Add<Note>(records);
    const wxString template_path = Wx(folder / "template.html");

    // An empty selection returns 0 and, as checked at the end, creates no page.
    EXPECT_EQ(
        DomainExport::Export(*MakeJob(kKindNotes, records, {}, Wx(folder.path()), template_path)),
        0);
    // Kind values with no page of their own: each one must return 0 and write nothing.
    for (int kind : {-1, 10, 11, 13}) {
        EXPECT_EQ(
            DomainExport::Export(*MakeJob(kind, records, {0}, Wx(folder.path()), template_path)),
            0);
    }
    EXPECT_EQ(FileNames(folder.path()), std::vector<std::string>{"template.html"});
}

TEST(ExportRowsTest, SelectedEntriesThatLeadToNoRecordOfTheKindAreCounted) {
    TempDir folder;
    WriteText(folder / "template.html", kPlainTemplate);
    // Index 0 is the note, 1 is a call record, 2 is a null entry, 3 is past the end and -1 is
    // negative.
    RecordList records;
    Add<Note>(records).title = "kept";
    Add<CallHistory>(records);  // not a note
    records.push_back(nullptr);

    auto job = MakeJob(kKindNotes, records, {0, 1, 2, 3, -1}, Wx(folder.path()),
                       Wx(folder / "template.html"));
    // Four of the five selected entries lead to no note, so Export returns 4; the note is still
    // written.
    EXPECT_EQ(DomainExport::Export(*job), 4);

    const Table table = TableOfPage(ReadText(folder / "Notes.html"));
    // Only the one real note becomes a row, below the header.
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[1][1], "kept");
}

// The attachments of exported conversations: copied beside the page under
// safe, distinct names, linked from their messages' rows, and every one
// that is not copied counted in the report.
#include "export_fixture.h"

#include "domain/message_marks.h"

#include <cerrno>

namespace {

// Conversations whose attachments lie in backup/ and are exported to out/.
struct ConversationExport {
    // The temporary root: backup/ holds the stored copies of attachments and out/ receives the
    // page and its files folder.
    TempDir folder;
    RecordList records;

    // backup/ must exist before any AddMessage writes into it, so the constructor makes it.
    ConversationExport() { fs::create_directories(folder / "backup"); }
    fs::path out() const { return folder / "out"; }

    // Every conversation gets the same phone, and names may repeat, so the export must tell
    // conversations apart by something other than their name.
    Sms& AddConversation(const char* name) {
        auto& conversation = Add<Sms>(records);
        conversation.another = wxString::FromUTF8(name);
        conversation.phone = "+15550100";
        return conversation;
    }
    // A message carrying files; a content of nullptr is a file missing
    // from the backup.
    Message& AddMessage(Sms& conversation, const char* text,
                        const std::vector<std::pair<const char*, const char*>>& files) {
        // All messages share one timestamp, so the tests tell them apart by their text and their
        // order.
        conversation.messages.push_back(MakeMessage("2023-06-13 10:00:00", 0, text));
        Message& message = *conversation.messages.back();
        for (const auto& [name, content] : files) {
            MessageAttachment attachment;
            attachment.file_name = wxString::FromUTF8(name);
            // A null content leaves the attachment with no path and no size; the export then
            // reports it as kNotInBackup, as the third test expects.
            if (content) {
                // Each present file gets the next number from stored_. In the first test, "first"
                // goes to backup/1, the pdf to backup/2, "second" to backup/3 and "third" to
                // backup/4, so equal names never overwrite each other in the backup.
                const fs::path stored = folder.path() / "backup" / std::to_string(++stored_);
                WriteText(stored, content);
                attachment.path = Wx(stored);
                // The size is the content's byte count; "pdf bytes" gives 9.
                attachment.size = std::string(content).size();
            }
            message.attachments.push_back(attachment);
        }
        return message;
    }
    ExportReport Run(const wxString& template_path) {
        // create_directories accepts an out/ that already exists, which the symlink test creates
        // itself before running.
        fs::create_directories(out());
        std::vector<int> all;
        // Selects every record index, 0 to size-1, so every conversation is exported.
        for (size_t i = 0; i < records.size(); ++i) all.push_back(static_cast<int>(i));
        return DomainExport::Run(*MakeJob(kKindMessages, records, all, Wx(out()), template_path));
    }

    // Counts only the files actually written; missing files take no number.
    int stored_ = 0;
};

// Keeps just each failure's item, in report order, so a test checks both which files failed and in
// what order.
std::vector<wxString> FailedItems(const ExportReport& report) {
    std::vector<wxString> items;
    for (const ExportFailure& failure : report.failures) items.push_back(failure.item);
    return items;
}

}  // namespace

TEST(ExportAttachmentsTest, CopiesEachConversationsFilesBesideThePageAndLinksThem) {
    ConversationExport exported;
    TempDir templates;
    WriteText(templates / "t.html", kPlainTemplate);
    Sms& ann = exported.AddConversation("Ann");
    exported.AddMessage(ann, "look", {{"IMG_0001.JPG", "first"}, {"notes.pdf", "pdf bytes"}});
    exported.AddMessage(ann, "", {{"img_0001.jpg", "second"}});  // the same name, in another case
    Sms& other_ann = exported.AddConversation("Ann");            // a second conversation of one name
    exported.AddMessage(other_ann, "again", {{"IMG_0001.JPG", "third"}});

    const ExportReport report = exported.Run(Wx(templates / "t.html"));
    EXPECT_TRUE(report.failures.empty());
    EXPECT_EQ(report.written, 2);

    const fs::path files = exported.out() / "Messages_files";
    EXPECT_EQ(FileNames(files), (std::vector<std::string>{"Ann", "Ann (2)"}));
    // A name that clashes with an earlier one, here by case alone, gets " (2)" before its
    // extension, while the first keeps its name unchanged.
    EXPECT_EQ(FileNames(files / "Ann"),
              (std::vector<std::string>{"IMG_0001.JPG", "img_0001 (2).jpg", "notes.pdf"}));
    EXPECT_EQ(ReadText(files / "Ann" / "IMG_0001.JPG"), "first");
    EXPECT_EQ(ReadText(files / "Ann" / "img_0001 (2).jpg"), "second");
    EXPECT_EQ(ReadText(files / "Ann (2)" / "IMG_0001.JPG"), "third");

    const std::string page = ReadText(exported.out() / "Messages.html");
    const auto links = PageLinks(page);
    const Table table = TableOfPage(page);
    ASSERT_EQ(links.size(), 6u);  // titles, Ann, two messages, Ann again, one message
    // Row 2 is Ann's first message; column 6 holds its text.
    EXPECT_EQ(table[2][6], "look");
    // Each link reads as target|shown name|kind: the target uses the copied name, the shown name
    // keeps the original, and jpg files count as image while pdf counts as file.
    EXPECT_EQ(links[2], (std::vector<std::string>{"Messages_files/Ann/IMG_0001.JPG|IMG_0001.JPG|image",
                                                  "Messages_files/Ann/notes.pdf|notes.pdf|file"}));
    EXPECT_EQ(links[3], (std::vector<std::string>{"Messages_files/Ann/img_0001 (2).jpg|img_0001.jpg|image"}));
    EXPECT_EQ(links[5], (std::vector<std::string>{"Messages_files/Ann (2)/IMG_0001.JPG|IMG_0001.JPG|image"}));
    // The conversation's own row links nothing.
    EXPECT_TRUE(links[1].empty());
}

TEST(ExportAttachmentsTest, HostileNamesStayInsideTheConversationsFolder) {
    ConversationExport exported;
    TempDir templates;
    WriteText(templates / "t.html", kPlainTemplate);
    Sms& chat = exported.AddConversation("../../escape");
    exported.AddMessage(chat, "x", {{"../../../etc/passwd", "a"}, {"..", "b"}, {"CON.txt", "c"}});

    EXPECT_TRUE(exported.Run(Wx(templates / "t.html")).failures.empty());
    const fs::path files = exported.out() / "Messages_files";
    // Separators in the conversation's name become underscores, so no folder is made outside
    // Messages_files.
    ASSERT_EQ(FileNames(files), (std::vector<std::string>{".._.._escape"}));
    EXPECT_EQ(FileNames(files / ".._.._escape"),
              (std::vector<std::string>{".._.._.._etc_passwd", "CON_.txt", "__"}));
    // Nothing beside the page but the page and its files folder.
    EXPECT_EQ(FileNames(exported.out()), (std::vector<std::string>{"Messages.html", "Messages_files"}));
}

TEST(ExportAttachmentsTest, MissingAndUnreadableFilesAreFailuresAndThePageStillWrites) {
    ConversationExport exported;
    TempDir templates;
    WriteText(templates / "t.html", kPlainTemplate);
    Sms& chat = exported.AddConversation("Bo");
    exported.AddMessage(chat, "", {{"IMG_0002.HEIC", nullptr}, {"voice.caf", "sound"}});
    Message& gone = exported.AddMessage(chat, "", {{"clip.mov", "video"}});
    // This attachment has a path, but nothing was ever written there; like the missing one, it
    // fails by name and is not copied.
    gone.attachments[0].path = Wx(exported.folder.path() / "backup" / "not there");

    const ExportReport report = exported.Run(Wx(templates / "t.html"));
    EXPECT_EQ(FailedItems(report), (std::vector<wxString>{"IMG_0002.HEIC", "clip.mov"}));
    EXPECT_EQ(report.failures[0].problem, ExportProblem::kNotInBackup);
    // One file, voice.caf, is copied; with a count of 1, written matches the files copied in this
    // test.
    EXPECT_EQ(report.written, 1);
    EXPECT_EQ(FileNames(exported.out() / "Messages_files" / "Bo"), (std::vector<std::string>{"voice.caf"}));
    const auto links = PageLinks(ReadText(exported.out() / "Messages.html"));
    ASSERT_EQ(links.size(), 4u);
    EXPECT_EQ(links[2], (std::vector<std::string>{"Messages_files/Bo/voice.caf|voice.caf|file"}));
    EXPECT_TRUE(links[3].empty());  // nothing to link to
}

TEST(ExportAttachmentsTest, AFileInPlaceOfTheFilesFolderFailsTheFilesNotThePage) {
    ConversationExport exported;
    TempDir templates;
    WriteText(templates / "t.html", kPlainTemplate);
    Sms& chat = exported.AddConversation("Cy");
    exported.AddMessage(chat, "hi", {{"a.jpg", "a"}});
    fs::create_directories(exported.out());
    // A symlink to the templates folder takes the place of Messages_files; the export must refuse
    // to write through it.
    fs::create_symlink(templates.path(), exported.out() / "Messages_files");

    const ExportReport report = exported.Run(Wx(templates / "t.html"));
    EXPECT_EQ(FailedItems(report), (std::vector<wxString>{"a.jpg"}));
    EXPECT_EQ(report.failures[0].problem, ExportProblem::kCannotWrite);
    // The failure carries the errno of the refused folder, ENOTDIR here.
    EXPECT_EQ(report.failures[0].error, ENOTDIR);
    EXPECT_EQ(FileNames(templates.path()), (std::vector<std::string>{"t.html"}));  // nothing through the link
    // The page itself is still written despite the failed files.
    EXPECT_TRUE(fs::exists(exported.out() / "Messages.html"));
}

TEST(ExportAttachmentsTest, EditsUnsendingAndReactionsFollowTheText) {
    ConversationExport exported;
    TempDir templates;
    WriteText(templates / "t.html", kPlainTemplate);
    Sms& chat = exported.AddConversation("Di");
    Message& edited = exported.AddMessage(chat, "final text", {});
    edited.edited = true;
    // The reaction has the conversation's name as its sender; the 0 is passed as it stands.
    edited.reactions.push_back({"Di", "loved", 0});
    Message& unsent = exported.AddMessage(chat, "", {});
    // Unsent with empty text: the page shows the mark alone.
    unsent.unsent = true;

    exported.Run(Wx(templates / "t.html"));
    const Table table = TableOfPage(ReadText(exported.out() / "Messages.html"));
    // Rows: titles, the conversation, the edited message and the unsent one.
    ASSERT_EQ(table.size(), 4u);
    // The edit mark and Di's reaction follow the text after a newline.
    EXPECT_EQ(table[2][6], "final text\nEdited \xC2\xB7 \xE2\x99\xA5 Di");
    EXPECT_EQ(table[3][6], "Unsent");
}

// What an export reports: how many items it wrote and, for each one it could
// not write, the item and the reason the user reads.
#include "export_fixture.h"

#include "domain/export_report.h"

#include <unistd.h>

namespace {

struct Failure {
    std::string item;
    std::string reason;
};

std::vector<Failure> FailuresOf(const ExportReport& report) {
    std::vector<Failure> failures;
    for (const ExportFailure& failure : report.failures)
        failures.push_back({failure.item.utf8_string(), failure.Reason().utf8_string()});
    return failures;
}

bool operator==(const Failure& a, const Failure& b) {
    return a.item == b.item && a.reason == b.reason;
}

void PrintTo(const Failure& failure, std::ostream* out) {
    *out << failure.item << ": " << failure.reason;
}

}  // namespace

// Each way a file can fail, in one export of five photos: the others are
// written, and each failure names its file and why.
TEST(ExportReportTest, EachMediaFailureNamesTheFileAndTheReason) {
    TempDir folder;
    fs::create_directories(folder / "backup");
    fs::create_directories(folder / "out");
    RecordList records;
    auto add = [&](const char* name, const fs::path& source) {
        auto& photo = Add<Photo>(records);
        photo.file_name = name;
        photo.path = Wx(source);
    };
    WriteText(folder.path() / "backup" / "a", "a");
    add("a.jpg", folder.path() / "backup" / "a");
    add("gone.jpg", folder.path() / "backup" / "gone");  // missing from the backup
    fs::create_directory(folder.path() / "backup" / "folder");
    add("folder.jpg", folder.path() / "backup" / "folder");  // no file to read
    WriteText(folder.path() / "backup" / "taken", "t");
    add("taken.jpg", folder.path() / "backup" / "taken");
    fs::create_directory(folder.path() / "out" / "taken.jpg");  // the output's name is a folder's
    Add<Note>(records);                                         // not a photo

    const ExportReport report = DomainExport::Run(
        *MakeJob(kKindCameraRoll, records, {0, 1, 2, 3, 4}, Wx(folder / "out"), wxString()));
    EXPECT_EQ(report.written, 1);
    EXPECT_EQ(FailuresOf(report), (std::vector<Failure>{
                                      {"gone.jpg", "not in the backup"},
                                      {"folder.jpg", "cannot be read from the backup"},
                                      {"taken.jpg", "cannot write: a folder has this name"},
                                      {"#5", "not a record of this kind"},
                                  }));
    EXPECT_EQ(FileNames(folder / "out"), (std::vector<std::string>{"a.jpg", "taken.jpg"}));
}

// A page is one output: when it cannot be written, the page is what failed
// and no record counts as written.
TEST(ExportReportTest, APageThatFailsIsNamedWithItsReason) {
    TempDir folder;
    WriteText(folder / "template.html", kPlainTemplate);
    RecordList notes;
    Add<Note>(notes).title = "one";
    Add<Note>(notes).title = "two";
    const struct {
        const char* name;
        const char* template_name;
        std::function<void(const fs::path& out)> prepare;
        int written;
        std::vector<Failure> failures;
    } cases[] = {
        {"written", "template.html", [](const fs::path&) {}, 2, {}},
        {"no template",
         "absent.html",
         [](const fs::path&) {},
         0,
         {{"Notes.html", "the page template cannot be read"}}},
        {"a folder has its name",
         "template.html",
         [](const fs::path& out) { fs::create_directory(out / "Notes.html"); },
         0,
         {{"Notes.html", "cannot write: a folder has this name"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path out = folder / c.name;
        fs::create_directory(out);
        c.prepare(out);
        const ExportReport report = DomainExport::Run(
            *MakeJob(kKindNotes, notes, {0, 1}, Wx(out), Wx(folder / c.template_name)));
        EXPECT_EQ(report.written, c.written);
        EXPECT_EQ(FailuresOf(report), c.failures);
    }
}

// When the folder itself cannot take files, every item fails for that reason.
TEST(ExportReportTest, AFolderThatCannotBeWrittenFailsEveryItem) {
    TempDir folder;
    WriteText(folder / "a", "a");
    WriteText(folder / "file", "a file where a folder should be");
    RecordList photos;
    for (const char* name : {"a.jpg", "b.jpg"}) {
        auto& photo = Add<Photo>(photos);
        photo.file_name = name;
        photo.path = Wx(folder / "a");
    }
    const ExportReport report = DomainExport::Run(
        *MakeJob(kKindPhotos, photos, {0, 1}, Wx(folder.path() / "file" / "out"), wxString()));
    EXPECT_EQ(report.written, 0);
    EXPECT_EQ(FailuresOf(report),
              (std::vector<Failure>{{"a.jpg", "cannot write: the folder does not exist"},
                                    {"b.jpg", "cannot write: the folder does not exist"}}));

    if (geteuid() == 0) return;  // root writes into read-only folders
    fs::create_directory(folder / "read-only");
    fs::permissions(folder / "read-only", fs::perms::owner_read | fs::perms::owner_exec);
    const ExportReport refused =
        DomainExport::Run(*MakeJob(kKindPhotos, photos, {0}, Wx(folder / "read-only"), wxString()));
    fs::permissions(folder / "read-only", fs::perms::owner_all);
    EXPECT_EQ(FailuresOf(refused),
              (std::vector<Failure>{{"a.jpg", "cannot write: permission denied"}}));
}

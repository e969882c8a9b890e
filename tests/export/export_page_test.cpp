// Filling the page template, the language of a page, and the end of an
// export task.
#include "export_fixture.h"

#include "domain/notification.h"
#include "domain/task_thread.h"

#include "../support/event_pump.h"

#include <wx/translation.h>

#include <sys/resource.h>

#include <csignal>
#include <cstdint>
#include <map>

namespace {

size_t Occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// Lowers the largest file this process may write, so that a write fails part
// way even for root, who ignores permissions.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lower = saved_;
        lower.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lower);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, old_handler_);
    }

private:
    rlimit saved_{};
    void (*old_handler_)(int);
};

}  // namespace

TEST(FillTemplateTest, ReplacesTheFirstOfEachMarkerWhereverItStands) {
    struct Case {
        std::string page_template;
        std::string expected;
    } cases[] = {
        {"A<title></title>B var data = [];C var data = [];<title></title>D",
         "A<title>Notes</title>B var data = [[\"x\"]];C var data = [];<title></title>D"},
        {"var data = [];<title></title>", "var data = [[\"x\"]];<title>Notes</title>"},
    };
    for (const Case& c : cases) {
        TempDir folder;
        WriteText(folder / "t.html", c.page_template);
        EXPECT_TRUE(DomainExport::FillTemplate(Wx(folder / "t.html"), Wx(folder / "page.html"),
                                               "[[\"x\"]]", "Notes"));
        EXPECT_EQ(ReadText(folder / "page.html"), c.expected);
    }
}

// The "Only deleted" filter goes where a template asks for it, before or
// after the other markers; a template without the line is filled as before,
// and no filter leaves the line as it is.
TEST(FillTemplateTest, TheDeletedFilterGoesWhereTheTemplateAsks) {
    const std::string filter = DeletedFilterToJson(3, "Only </deleted>");
    EXPECT_EQ(filter, "{\"column\":3,\"label\":\"Only \\u003c/deleted\\u003e\"}");
    struct Case {
        std::string page_template;
        std::string filter;
        std::string expected;
    } cases[] = {
        {"var deletedFilter = null;<title></title>var data = [];", filter,
         "var deletedFilter = " + filter + ";<title>Notes</title>var data = [[\"x\"]];"},
        {"<title></title>var data = [];var deletedFilter = null;", filter,
         "<title>Notes</title>var data = [[\"x\"]];var deletedFilter = " + filter + ";"},
        {"<title></title>var data = [];", filter, "<title>Notes</title>var data = [[\"x\"]];"},
        {"<title></title>var data = [];var deletedFilter = null;", "",
         "<title>Notes</title>var data = [[\"x\"]];var deletedFilter = null;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page_template);
        TempDir folder;
        WriteText(folder / "t.html", c.page_template);
        EXPECT_TRUE(DomainExport::FillTemplate(Wx(folder / "t.html"), Wx(folder / "page.html"), "[[\"x\"]]",
                                               "Notes", nullptr, c.filter));
        EXPECT_EQ(ReadText(folder / "page.html"), c.expected);
    }
}

TEST(FillTemplateTest, WritesNoPageWithoutATemplateWithBothMarkers) {
    const char* templates[] = {
        nullptr,  // no template file at all
        "",
        "<title></title> but no data",
        "var data = []; but no title",
        "<title> </title> var data = [ ];",
    };
    for (const char* page_template : templates) {
        TempDir folder;
        if (page_template) WriteText(folder / "template.html", page_template);
        WriteText(folder / "Notes.html", "earlier page");
        RecordList records;
        Add<Note>(records);

        EXPECT_FALSE(DomainExport::FillTemplate(Wx(folder / "template.html"), Wx(folder / "new.html"),
                                                "[]", "Notes"));
        EXPECT_FALSE(fs::exists(folder / "new.html"));
        // Through the export: the failure is counted, the earlier page stays.
        auto job =
            MakeJob(kKindNotes, records, {0}, Wx(folder.path()), Wx(folder / "template.html"));
        EXPECT_EQ(DomainExport::Export(*job), 1);
        EXPECT_EQ(ReadText(folder / "Notes.html"), "earlier page");
    }
}

TEST(FillTemplateTest, APageThatCannotBeWrittenIsReportedAndLeavesNothing) {
    TempDir folder;
    WriteText(folder / "template.html", kPlainTemplate);
    WriteText(folder / "file", "a file where a folder should be");
    EXPECT_FALSE(DomainExport::FillTemplate(
        Wx(folder / "template.html"), Wx(folder.path() / "file" / "page.html"), "[]", "Notes"));

    // A disk that fills up while the page is written.
    const std::string json = "[[\"" + std::string(200000, 'x') + "\"]]";
    {
        FileSizeLimit limit(16384);
        EXPECT_FALSE(DomainExport::FillTemplate(Wx(folder / "template.html"), Wx(folder / "page.html"),
                                                json, "Notes"));
    }
    EXPECT_FALSE(fs::exists(folder / "page.html"));
}

TEST(ExportPageTest, TheStagedTemplateIsTheDefaultAndHoldsEachMarkerOnce) {
    auto job = std::make_unique<ExportJob>();
    const fs::path staged = fs::u8path(job->template_path.utf8_string());
    EXPECT_EQ(staged.filename(), "template.html");
    ASSERT_TRUE(fs::exists(staged)) << staged;
    EXPECT_TRUE(fs::equivalent(staged, fs::path(QUILLORY_STAGE_DIR) / "template.html"));

    const std::string page_template = ReadText(staged);
    EXPECT_EQ(Occurrences(page_template, "var data = [];"), 1u);
    EXPECT_EQ(Occurrences(page_template, "<title></title>"), 1u);
    EXPECT_EQ(Occurrences(page_template, "var deletedFilter = null;"), 1u);
    // Record texts reach the page as text nodes only, and the page asks the
    // network for nothing.
    for (const char* banned : {"innerHTML", "outerHTML", "insertAdjacentHTML", "document.write",
                               "eval(", "http://", "https://", "@import", "url("}) {
        EXPECT_EQ(page_template.find(banned), std::string::npos) << banned;
    }

    TempDir folder;
    RecordList records;
    Add<Note>(records).title = "</script><!--";
    job->kind = kKindNotes;
    job->records = &records;
    job->selected = {0};
    job->folder = Wx(folder.path());
    EXPECT_EQ(DomainExport::Export(*job), 0);
    const Table table = TableOfPage(ReadText(folder / "Notes.html"));
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[1][1], "</script><!--");
}

namespace {

// A gettext catalog built in memory: the header entry declares UTF-8.
std::string BuildCatalog(std::map<std::string, std::string> texts) {
    texts[""] = "Content-Type: text/plain; charset=UTF-8\n";
    const auto count = static_cast<std::uint32_t>(texts.size());
    std::vector<std::uint32_t> words = {0x950412de, 0, count, 28, 28 + 8 * count, 0, 28 + 16 * count};
    std::string strings;
    const std::uint32_t base = 28 + 16 * count;
    std::vector<std::uint32_t> originals, translations;
    for (const auto& [original, translation] : texts) {
        originals.insert(originals.end(), {static_cast<std::uint32_t>(original.size()),
                                           base + static_cast<std::uint32_t>(strings.size())});
        strings += original + '\0';
    }
    for (const auto& [original, translation] : texts) {
        translations.insert(translations.end(), {static_cast<std::uint32_t>(translation.size()),
                                                 base + static_cast<std::uint32_t>(strings.size())});
        strings += translation + '\0';
    }
    words.insert(words.end(), originals.begin(), originals.end());
    words.insert(words.end(), translations.begin(), translations.end());
    std::string catalog(reinterpret_cast<const char*>(words.data()), words.size() * 4);
    return catalog + strings;
}

class MemoryCatalogLoader : public wxTranslationsLoader {
public:
    explicit MemoryCatalogLoader(std::string catalog) : catalog_(std::move(catalog)) {}
    wxMsgCatalog* LoadCatalog(const wxString& domain, const wxString&) override {
        return wxMsgCatalog::CreateFromData(
            wxScopedCharBuffer::CreateNonOwned(catalog_.data(), catalog_.size()), domain);
    }
    wxArrayString GetAvailableTranslations(const wxString&) const override {
        wxArrayString languages;
        languages.Add("fr");
        return languages;
    }

private:
    std::string catalog_;
};

// The interface language for as long as the object lives.
class ScopedLanguage {
public:
    explicit ScopedLanguage(std::map<std::string, std::string> texts) {
        auto* translations = new wxTranslations;
        translations->SetLoader(new MemoryCatalogLoader(BuildCatalog(std::move(texts))));
        translations->SetLanguage("fr");
        translations->AddCatalog("language");
        wxTranslations::Set(translations);
    }
    ~ScopedLanguage() { wxTranslations::Set(nullptr); }
};

}  // namespace

TEST(ExportPageTest, TitlesAndFileNameAreInTheLanguageOfWhenTheJobWasMade) {
    TempDir folder;
    WriteText(folder / "template.html", kPlainTemplate);
    RecordList calls;
    Add<CallHistory>(calls).name = "Ann";
    RecordList notes;
    Add<Note>(notes);

    std::unique_ptr<ExportJob> french_calls;
    std::unique_ptr<ExportJob> french_notes;
    {
        ScopedLanguage french({{"Name", "Nom"},
                               {"Phone Number", "Numéro"},
                               {"Type", "Genre"},
                               {"/Call History.html", "/Journal des appels.html"},
                               {"/Notes.html", "/../Notes.html"}});
        french_calls =
            MakeJob(kKindCallHistory, calls, {0}, Wx(folder.path()), Wx(folder / "template.html"));
        french_notes =
            MakeJob(kKindNotes, notes, {0}, Wx(folder.path()), Wx(folder / "template.html"));
    }
    // The language changed before the export ran: the jobs keep theirs.
    EXPECT_EQ(DomainExport::Export(*french_calls), 0);
    const std::string page = ReadText(folder / "Journal des appels.html");
    EXPECT_NE(page.find("<title>Call History</title>"), std::string::npos);
    const Table table = TableOfPage(page);
    ASSERT_FALSE(table.empty());
    EXPECT_EQ(table[0],
              (std::vector<std::string>{"Nom", "Numéro", "Date Time", "Genre", "Duration", "Deleted"}));

    // Whatever a catalog says, the page stays in the chosen folder.
    EXPECT_EQ(DomainExport::Export(*french_notes), 0);
    EXPECT_TRUE(fs::exists(folder / ".._Notes.html"));
    EXPECT_FALSE(fs::exists(folder.path().parent_path() / "Notes.html"));

    auto english =
        MakeJob(kKindCallHistory, calls, {0}, Wx(folder.path()), Wx(folder / "template.html"));
    EXPECT_EQ(DomainExport::Export(*english), 0);
    EXPECT_EQ(TableOfPage(ReadText(folder / "Call History.html"))[0][0], "Name");
}

// The states the service gives in English words ("Missed FaceTime Audio",
// "Reading List", "Yes") and the deleted marks reach the page in the job's
// language; the same word
// as a record's own text (a page titled "Reading List"), and a state the
// program does not know, stay as they are.
TEST(ExportPageTest, StatesAreInTheLanguageOfWhenTheJobWasMade) {
    TempDir folder;
    WriteText(folder / "template.html", kPlainTemplate);
    struct Case {
        int kind;
        const char* file_name;
        RecordList records;
        std::vector<std::vector<std::string>> rows;
    };
    std::vector<Case> cases(5);
    cases[0] = {kKindCallHistory, "Call History.html", {}, {}};
    for (const char* type : {"Missed FaceTime Audio", "Incoming", "Unknown"}) {
        auto& call = Add<CallHistory>(cases[0].records);
        call.name = "Missed";
        call.type = type;
    }
    cases[0].records[1]->deleted = DeletedMark::kCarved;
    cases[0].records[2]->deleted = DeletedMark::kRecentlyDeleted;
    cases[0].rows = {{"Missed", "", "", "Manqué FaceTime audio", "", ""},
                     {"Missed", "", "", "Entrant", "", "Récupéré"},
                     {"Missed", "", "", "Unknown", "", "Supprimé récemment"}};
    cases[1] = {kKindSafari, "Safari.html", {}, {}};
    for (const char* type : {"History", "Bookmark", "Reading List"}) {
        auto& entry = Add<SafariHistory>(cases[1].records);
        entry.title = "Reading List";
        entry.type = type;
    }
    cases[1].rows = {{"Reading List", "Historique", "", ""},
                     {"Reading List", "Signet", "", ""},
                     {"Reading List", "Liste de lecture", "", ""}};
    cases[2] = {kKindCalendar, "Calendar.html", {}, {}};
    Add<Calendar>(cases[2].records).all_day = "Yes";
    Add<Calendar>(cases[2].records).all_day = "No";
    cases[2].rows = {{"", "", "", "", "", "", "", "Oui", ""}, {"", "", "", "", "", "", "", "Non", ""}};
    cases[3] = {kKindReminders, "Reminders.html", {}, {}};
    Add<Calendar>(cases[3].records).status = "Completed";
    Add<Calendar>(cases[3].records).status = "Not completed";
    cases[3].rows = {{"", "", "", "Terminé", "", "", ""}, {"", "", "", "Non terminé", "", "", ""}};
    cases[4] = {kKindMessages, "Messages.html", {}, {}};
    auto& chat = Add<Sms>(cases[4].records);
    chat.messages.push_back(MakeMessage("d1", 0, "Yes"));
    chat.messages.push_back(MakeMessage("d2", 1, "No"));
    chat.messages.back()->deleted = DeletedMark::kRecentlyDeleted;
    cases[4].rows = {{"1", "", "", "->", "-", "-", "-", ""},
                     {"", "", "", "->", "d1", "Reçu", "Yes", ""},
                     {"", "", "", "->", "d2", "Envoyé", "No", "Supprimé récemment"}};

    std::vector<std::unique_ptr<ExportJob>> jobs;
    {
        ScopedLanguage french({{"Missed FaceTime Audio", "Manqué FaceTime audio"},
                               {"Incoming", "Entrant"},
                               {"Missed", "Manqué"},
                               {"History", "Historique"},
                               {"Bookmark", "Signet"},
                               {"Reading List", "Liste de lecture"},
                               {"Yes", "Oui"},
                               {"No", "Non"},
                               {"Completed", "Terminé"},
                               {"Not completed", "Non terminé"},
                               {"Sent", "Envoyé"},
                               {"Received", "Reçu"},
                               {"Recently deleted", "Supprimé récemment"},
                               {"Carved", "Récupéré"}});
        for (const Case& page : cases) {
            std::vector<int> all(page.records.size());
            for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int>(i);
            jobs.push_back(MakeJob(page.kind, page.records, all, Wx(folder.path()),
                                   Wx(folder / "template.html")));
        }
    }
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(DomainExport::Export(*jobs[i]), 0) << cases[i].file_name;
        Table table = TableOfPage(ReadText(folder / cases[i].file_name));
        ASSERT_FALSE(table.empty()) << cases[i].file_name;
        table.erase(table.begin());  // the titles
        EXPECT_EQ(table, cases[i].rows) << cases[i].file_name;
    }
}

namespace {

class ExportDoneRecorder : public wxEvtHandler {
public:
    ExportDoneRecorder() { Bind(wxEVT_THREAD, &ExportDoneRecorder::OnThread, this); }
    std::vector<std::pair<int, int>> received;  // identifier, int

private:
    void OnThread(wxThreadEvent& event) { received.emplace_back(event.GetId(), event.GetInt()); }
};

}  // namespace

TEST(ExportTaskTest, AlwaysQueuesTheEndWithTheNumberOfItemsNotWritten) {
    TempDir folder;
    WriteText(folder / "template.html", kPlainTemplate);
    WriteText(folder / "photo.jpg", "jpeg bytes");
    RecordList notes;
    Add<Note>(notes);
    RecordList photos;
    auto& readable = Add<Photo>(photos);
    readable.file_name = "a.jpg";
    readable.path = Wx(folder / "photo.jpg");
    auto& missing = Add<Photo>(photos);
    missing.file_name = "b.jpg";
    missing.path = Wx(folder / "missing.jpg");

    struct Case {
        const char* name;
        int kind;
        const RecordList* records;
        std::vector<int> selected;
        const char* template_name;
        int expected;
    } cases[] = {
        {"page written", kKindNotes, &notes, {0}, "template.html", 0},
        {"page without template", kKindNotes, &notes, {0}, "absent.html", 1},
        {"one photo unreadable", kKindPhotos, &photos, {0, 1}, "template.html", 1},
        {"nothing selected", kKindNotes, &notes, {}, "template.html", 0},
        {"unknown kind", 12, &notes, {0}, "template.html", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExportDoneRecorder recorder;
        fs::create_directory(folder / c.name);
        auto job = MakeJob(c.kind, *c.records, c.selected, Wx(folder / c.name),
                           Wx(folder / c.template_name));
        job->target = &recorder;
        ASSERT_TRUE(TaskThread::Start(job.release(), &DomainExport::ExportRecords));
        ASSERT_TRUE(PumpEventsUntil([&] { return !recorder.received.empty(); }));
        EXPECT_EQ(recorder.received[0], std::make_pair(static_cast<int>(kNotifyExportDone), c.expected));
    }
}

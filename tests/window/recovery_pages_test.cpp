// The whole recovery as a user does it, on a generated backup: the backup
// list, the scan, every kind's view, checking items, Recover into a folder.
#include "domain/domain_ib.h"
#include "domain/domain_option.h"
#include "domain/language_code.h"
#include "domain/program_events.h"
#include "window/base/ri_grid.h"
#include "window/base/vo_photo_check_cell_render.h"
#include "window/base/vo_tree_ctrl.h"
#include "window/base/vo_word_button.h"
#include "window/content/kind_columns.h"
#include "window/content/vo_kind_message_window.h"
#include "window/content/vo_recovery_kind_window.h"
#include "window/content/vo_recovery_list_window.h"
#include "window/frame/main_frame_zarizir_orazid.h"

#include "dialog_script.h"
#include "gui_test_helpers.h"
#include "../support/temp_dir.h"
#include "sample_backup.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/gauge.h>
#include <wx/uiaction.h>

#include <rapidjson/document.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The data array an exported page holds.
rapidjson::Document PageData(const std::string& page) {
    const std::string html = ReadAll(page);
    rapidjson::Document data;
    const size_t start = html.find("var data = ");
    const size_t end = html.find(";\n", start);
    if (start == std::string::npos || end == std::string::npos) return data;
    const std::string json = html.substr(start + 11, end - start - 11);
    data.Parse(json.c_str());
    return data;
}

class RecoveryPagesTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        backups_ = new TempDir;
        sample::SampleOptions options;
        options.ios = 17;
        std::string error;
        ASSERT_TRUE(sample::WriteSampleBackup(*backups_ / "00008030-000A1B2C3D4E5F60", options,
                                              &summary_, &error))
            << error;
    }
    static void TearDownTestSuite() { delete backups_; }

    void SetUp() override {
        setenv("QUILLORY_BACKUP_PATH", backups_->path().c_str(), 1);
        DomainOption::WriteLanguage(kLanguageEnglish);
        frame_ = new MainFrameZArizirOrazid;
        ASSERT_TRUE(frame_->Create(2000, "ignored"));
        wxTheApp->SetTopWindow(frame_);
        ShowAndWait(frame_);
        list_ = frame_->list_page();
        kind_ = frame_->kind_page();
        ASSERT_TRUE(WaitFor([&] { return list_->grid()->GetNumberRows() == 1; }));
    }
    void TearDown() override {
        WaitFor([&] { return !kind_->busy(); });
        wxTheApp->SetTopWindow(nullptr);
        frame_->Destroy();
        YieldFor(50);
        unsetenv("QUILLORY_BACKUP_PATH");
    }

    template <class Condition>
    bool WaitFor(Condition done, int seconds = 60) {
        for (int i = 0; i < seconds * 100; ++i) {
            if (done()) return true;
            wxTheApp->ProcessIdle();
            YieldFor(10);
        }
        return done();
    }

    void Click(wxWindow* window, const wxPoint& where) {
        wxUIActionSimulator sim;
        sim.MouseMove(window->ClientToScreen(where));
        YieldFor();
        sim.MouseClick();
        YieldFor(300);  // two quick clicks would be a double click
    }
    void ClickCell(RiGrid* grid, int row, int col) {
        grid->MakeCellVisible(row, col);
        YieldFor();
        const wxRect cell = grid->CellToRect(row, col);
        const wxPoint at = grid->CalcScrolledPosition(cell.GetPosition()) + wxPoint(cell.width / 2, cell.height / 2);
        Click(grid->GetGridWindow(), at);
    }
    void ClickButton(wxWindow* button) { Click(button, wxPoint(button->GetSize().x / 2, 10)); }

    // As the settings menu changes the language.
    void ChangeLanguage(int code) {
        auto* event = new wxCommandEvent(EVT_LANGUAGE_CHANGED, frame_->GetId());
        event->SetInt(code);
        frame_->GetEventHandler()->QueueEvent(event);
        YieldFor(100);
    }

    // The folder Recover writes into, as the user would pick it.
    void AnswerFolder(const std::string& folder) {
        kind_->SetFolderQuestion([this, folder](wxWindow*) {
            ++folder_questions_;
            return wxString(folder);
        });
    }

    void StartScan() {
        ClickCell(list_->grid(), 0, 1);
        ClickButton(list_->scan_button());
        ASSERT_TRUE(WaitFor([&] { return kind_->IsShown() && !kind_->busy(); }));
    }
    void SelectKind(int code) {
        kind_->kind_tree()->SelectItem(kind_->kind_item(code));
        YieldFor(50);
    }
    Device* device() const { return list_->devices().front().get(); }
    int Count(int code) const {
        const wxString text = kind_->kind_tree()->GetItemText(kind_->kind_item(code));
        long count = -1;
        text.AfterLast('(').BeforeLast(')').ToLong(&count);
        return static_cast<int>(count);
    }

    static TempDir* backups_;
    static sample::SampleSummary summary_;
    MainFrameZArizirOrazid* frame_ = nullptr;
    VoRecoveryListWindow* list_ = nullptr;
    VoRecoveryKindWindow* kind_ = nullptr;
    int folder_questions_ = 0;
};

TempDir* RecoveryPagesTest::backups_ = nullptr;
sample::SampleSummary RecoveryPagesTest::summary_;

}  // namespace

TEST_F(RecoveryPagesTest, ScanCountsEveryKindAndGoingBackKeepsTheResults) {
    EXPECT_EQ(list_->grid()->GetCellValue(0, 2), list_->devices()[0]->serial);
    StartScan();
    EXPECT_FALSE(list_->IsShown());
    EXPECT_EQ(Count(kKindCallHistory), summary_.calls);
    EXPECT_EQ(Count(kKindContacts), summary_.contacts);
    EXPECT_EQ(Count(kKindMessages), summary_.conversations);
    for (int code = 0; code < kKindCount; ++code) {
        ASSERT_NE(device()->results[static_cast<size_t>(code)], nullptr) << code;
        EXPECT_EQ(Count(code), static_cast<int>(device()->results[static_cast<size_t>(code)]->size()));
    }
    EXPECT_EQ(kind_->gauge()->GetValue(), 100);
    EXPECT_TRUE(kind_->back_button()->IsEnabled());
    EXPECT_EQ(kind_->current_kind(), kKindCallHistory);
    EXPECT_EQ(kind_->item_grid()->GetNumberRows(), summary_.calls);

    const RecordList* calls = device()->results[kKindCallHistory].get();
    ClickButton(kind_->back_button());
    EXPECT_TRUE(list_->IsShown());
    EXPECT_FALSE(kind_->IsShown());
    EXPECT_EQ(Count(kKindCallHistory), 0);

    // The same backup again: its results, at once, without a second scan.
    ClickButton(list_->scan_button());
    EXPECT_TRUE(kind_->IsShown());
    EXPECT_FALSE(kind_->busy());
    EXPECT_EQ(device()->results[kKindCallHistory].get(), calls);
    EXPECT_EQ(Count(kKindCallHistory), summary_.calls);
    EXPECT_EQ(kind_->item_grid()->GetNumberRows(), summary_.calls);
}

TEST_F(RecoveryPagesTest, EveryKindShowsItsRecords) {
    StartScan();
    for (int code = 0; code < kKindCount; ++code) {
        SelectKind(code);
        const RecordList& records = *device()->results[static_cast<size_t>(code)];
        const std::vector<ItemColumn>& columns = KindViewOf(code).columns;
        if (!HasItemColumns(code)) {
            RiGrid* grid = kind_->thumbnail_grid(code);
            ASSERT_TRUE(WaitFor([&] { return !kind_->busy(); }));
            EXPECT_TRUE(grid->IsShown());
            EXPECT_EQ(grid->GetNumberRows(), static_cast<int>((records.size() + 4) / 5)) << code;
            continue;
        }
        RiGrid* grid = kind_->item_grid();
        ASSERT_EQ(grid->GetNumberRows(), static_cast<int>(records.size())) << code;
        for (size_t row = 0; row < records.size(); ++row) {
            auto* check = dynamic_cast<VoPhotoCheckCellRender*>(grid->GetCellRendererNoRef(int(row), 0));
            ASSERT_NE(check, nullptr);
            for (size_t col = 1; col < columns.size(); ++col) {
                wxString value = columns[col].ShownValue(*records[row]);
                value.Replace("\r\n", " ");
                value.Replace("\n", " ");
                value.Replace("\r", " ");
                EXPECT_EQ(grid->GetCellValue(int(row), int(col)), value.empty() ? " " : value)
                    << code << " " << row << " " << col;
            }
        }
        EXPECT_EQ(grid->GetColLabelValue(0), wxGetTranslation(columns[0].label));
        EXPECT_EQ(kind_->message_view()->IsShown(), code == kKindMessages);
    }
}

TEST_F(RecoveryPagesTest, CheckedCallsAreRecoveredIntoTheChosenFolder) {
    StartScan();
    DialogScript dialogs;
    TempDir out;
    AnswerFolder(out.path().string());

    // Nothing checked yet.
    ClickButton(kind_->recover_button());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].message, "No item selected!");
    EXPECT_EQ(folder_questions_, 0);

    // A click in the name column toggles the check; elsewhere it does not.
    RiGrid* grid = kind_->item_grid();
    ClickCell(grid, 1, 0);
    ClickCell(grid, 3, 0);
    ClickCell(grid, 2, 1);
    std::vector<int> checked;
    kind_->CollectChecked(&checked);
    EXPECT_EQ(checked, (std::vector<int>{1, 3}));

    ClickButton(kind_->recover_button());
    ASSERT_TRUE(WaitFor([&] { return !kind_->busy(); }));
    EXPECT_EQ(folder_questions_, 1);
    const rapidjson::Document data = PageData(out / "Call History.html");
    ASSERT_TRUE(data.IsArray());
    ASSERT_EQ(data.Size(), 3u);
    const RecordList& calls = *device()->results[kKindCallHistory];
    for (int i : {1, 3}) {
        const auto& call = static_cast<const CallHistory&>(*calls[static_cast<size_t>(i)]);
        const auto& row = data[i == 1 ? 1 : 2];
        EXPECT_EQ(wxString::FromUTF8(row[0].GetString()), call.name);
        EXPECT_EQ(wxString::FromUTF8(row[1].GetString()), call.address);
    }
    EXPECT_EQ(dialogs.messages.size(), 1u);  // a full success says nothing
    EXPECT_TRUE(kind_->back_button()->IsEnabled());
    EXPECT_EQ(kind_->gauge()->GetValue(), 100);
}

// The camera roll on screen runs from the oldest capture to the newest, though
// the sample's capture dates run against its file names and folders; the
// photo the library does not know comes last, at the backup's time.
TEST_F(RecoveryPagesTest, TheCameraRollIsShownInTheOrderTaken) {
    StartScan();
    SelectKind(kKindCameraRoll);
    ASSERT_TRUE(WaitFor([&] { return !kind_->busy(); }));
    RiGrid* grid = kind_->thumbnail_grid(kKindCameraRoll);
    std::vector<wxString> shown;
    for (int index = 0; index < summary_.camera_roll; ++index) {
        const int row = index / kPhotosPerRow, col = index % kPhotosPerRow;
        auto* cell = dynamic_cast<VoPhotoCheckCellRender*>(grid->GetCellRendererNoRef(row, col));
        ASSERT_NE(cell, nullptr) << index;
        shown.push_back(cell->GetCaption());
    }
    std::vector<wxString> newest = {"IMG_0005.JPG", "IMG_0001.JPG",  "IMG_0001.JPG", "IMG_0003.HEIC",
                                    "IMG_0004.MOV", "IMG_0002.PNG", "IMG_0006.JPG"};
    // Without an HEVC encoder the sample has no HEIC photo.
    if (std::find(shown.begin(), shown.end(), "IMG_0003.HEIC") == shown.end())
        newest.erase(newest.begin() + 3);
    ASSERT_GE(shown.size(), newest.size());
    EXPECT_EQ(std::vector<wxString>(shown.end() - static_cast<long>(newest.size()), shown.end()),
              newest);
}

// Checks made by clicking stay with their kind while the user looks at other
// kinds, photos included, and after going back to the list and returning.
TEST_F(RecoveryPagesTest, EachKindKeepsItsChecksWhileOthersAreShown) {
    StartScan();
    RiGrid* grid = kind_->item_grid();
    ClickCell(grid, 1, 0);
    ClickCell(grid, 3, 0);
    SelectKind(kKindContacts);
    std::vector<int> checked;
    kind_->CollectChecked(&checked);
    EXPECT_TRUE(checked.empty()) << "the calls' checks showed on the contacts";
    ClickCell(grid, 0, 0);
    SelectKind(kKindCameraRoll);
    ASSERT_TRUE(WaitFor([&] { return !kind_->busy(); }));
    ClickCell(kind_->thumbnail_grid(kKindCameraRoll), 0, 2);

    const struct {
        int code;
        std::vector<int> checked;
    } kept[] = {{kKindCallHistory, {1, 3}}, {kKindContacts, {0}}, {kKindCameraRoll, {2}},
                {kKindNotes, {}}};
    for (int visit = 0; visit < 2; ++visit) {
        for (const auto& kind : kept) {
            SelectKind(kind.code);
            ASSERT_TRUE(WaitFor([&] { return !kind_->busy(); }));
            checked.clear();
            kind_->CollectChecked(&checked);
            EXPECT_EQ(checked, kind.checked) << "kind " << kind.code << ", visit " << visit;
        }
        // Back to the list and into the same backup again: its grids are
        // filled anew, the checks are still there.
        ClickButton(kind_->back_button());
        ClickButton(list_->scan_button());
        ASSERT_TRUE(kind_->IsShown());
    }
}

// Calls' types and Safari's entry types follow the interface language, on
// screen, when the language changes while they are shown, and in the
// recovered page; the records keep the service's English words.
TEST_F(RecoveryPagesTest, StatesAreShownAndRecoveredInTheUsersLanguage) {
    StartScan();
    ChangeLanguage(kLanguageFrench);
    const std::map<wxString, const char*> french = {
        {"Incoming", "Entrant"}, {"Outgoing", "Sortant"}, {"Missed", "Manqué"},
        {"History", "Historique"}, {"Bookmark", "Signet"}, {"Reading List", "Liste de lecture"}};
    RiGrid* grid = kind_->item_grid();
    const struct {
        int code;
        int column;
        wxString (*state)(const NkBase&);
    } shown[] = {
        {kKindCallHistory, 3, [](const NkBase& r) { return static_cast<const CallHistory&>(r).type; }},
        {kKindSafari, 1, [](const NkBase& r) { return static_cast<const SafariHistory&>(r).type; }},
    };
    for (const auto& kind : shown) {
        if (kind.code != kKindCallHistory) SelectKind(kind.code);
        const RecordList& records = *device()->results[static_cast<size_t>(kind.code)];
        ASSERT_EQ(grid->GetNumberRows(), static_cast<int>(records.size()));
        int known = 0;
        for (size_t row = 0; row < records.size(); ++row) {
            const wxString english = kind.state(*records[row]);
            EXPECT_EQ(grid->GetCellValue(static_cast<int>(row), kind.column), wxGetTranslation(english));
            const auto word = french.find(english);
            if (word == french.end()) continue;
            ++known;
            EXPECT_EQ(grid->GetCellValue(static_cast<int>(row), kind.column), wxString::FromUTF8(word->second))
                << english;
        }
        EXPECT_GT(known, 0) << kind.code;
    }

    // The page of two calls, an incoming one first.
    SelectKind(kKindCallHistory);
    const RecordList& calls = *device()->results[kKindCallHistory];
    int incoming = -1;
    for (size_t i = 0; i < calls.size() && incoming < 0; ++i) {
        if (static_cast<const CallHistory&>(*calls[i]).type == "Incoming") incoming = static_cast<int>(i);
    }
    ASSERT_GE(incoming, 0);
    ClickCell(grid, incoming, 0);
    TempDir out;
    AnswerFolder(out.path().string());
    ClickButton(kind_->recover_button());
    ASSERT_TRUE(WaitFor([&] { return !kind_->busy(); }));
    const rapidjson::Document data = PageData(out / "Historique des appels.html");
    ASSERT_TRUE(data.IsArray());
    ASSERT_EQ(data.Size(), 2u);
    EXPECT_STREQ(data[0][3].GetString(), "Type");
    EXPECT_STREQ(data[1][3].GetString(), "Entrant");
    EXPECT_EQ(static_cast<const CallHistory&>(*calls[static_cast<size_t>(incoming)]).type, "Incoming");

    // Back in English while the calls are on screen.
    ChangeLanguage(kLanguageEnglish);
    EXPECT_EQ(grid->GetCellValue(incoming, 3), "Incoming");
}

// The folder dialog lets a user pick the backup itself, or a folder in it:
// Recover says why it will not write there and writes nothing.
TEST_F(RecoveryPagesTest, RecoverRefusesAFolderInsideTheBackup) {
    StartScan();
    DialogScript dialogs;
    const std::string backup = *backups_ / "00008030-000A1B2C3D4E5F60";
    const auto before = std::distance(std::filesystem::recursive_directory_iterator(backup), {});
    ClickCell(kind_->item_grid(), 1, 0);
    for (const std::string& folder : {backup, backup + "/00"}) {
        dialogs.messages.clear();
        AnswerFolder(folder);
        ClickButton(kind_->recover_button());
        ASSERT_TRUE(WaitFor([&] { return !kind_->busy(); }));
        ASSERT_EQ(dialogs.messages.size(), 1u) << folder;
        EXPECT_EQ(dialogs.messages[0].message,
                  wxString::FromUTF8(folder) +
                      " is inside a backup folder. Files written there could damage the backup: please "
                      "select another folder.");
    }
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(backup) / "Call History.html"));
    EXPECT_EQ(std::distance(std::filesystem::recursive_directory_iterator(backup), {}), before);
}

TEST_F(RecoveryPagesTest, CheckAllOnMessagesExportsWholeConversations) {
    StartScan();
    SelectKind(kKindMessages);
    EXPECT_EQ(kind_->item_grid()->GetSize().x, kConversationListWidth);
    kind_->check_all()->SetValue(true);
    wxCommandEvent check(wxEVT_CHECKBOX, VoRecoveryKindWindow::kCheckAllId);
    check.SetInt(1);
    check.SetEventObject(kind_->check_all());
    kind_->GetEventHandler()->ProcessEvent(check);
    std::vector<int> checked;
    kind_->CollectChecked(&checked);
    EXPECT_EQ(checked.size(), static_cast<size_t>(summary_.conversations));

    // A click on a conversation shows it as bubbles, both directions.
    ClickCell(kind_->item_grid(), 1, 1);
    EXPECT_TRUE(kind_->message_view()->IsShown());
    const auto& conversation = static_cast<const Sms&>(*(*device()->results[kKindMessages])[1]);
    const auto& shows = kind_->message_view()->GetShows();
    ASSERT_EQ(shows.size(), conversation.messages.size());
    bool incoming = false, outgoing = false;
    for (const auto& show : shows) (show->outgoing ? outgoing : incoming) = true;
    EXPECT_TRUE(incoming && outgoing);

    DialogScript dialogs;
    TempDir first, second;
    AnswerFolder(first.path().string());
    ClickButton(kind_->recover_button());
    // A second export before the first has ended shares its gauge run.
    AnswerFolder(second.path().string());
    ClickButton(kind_->recover_button());
    ASSERT_TRUE(WaitFor([&] { return !kind_->busy(); }));
    EXPECT_EQ(kind_->gauge()->GetValue(), 100);
    EXPECT_TRUE(kind_->back_button()->IsEnabled());
    for (const TempDir* out : {&first, &second}) {
        const rapidjson::Document data = PageData(*out / "Messages.html");
        ASSERT_TRUE(data.IsArray());
        size_t expected_rows = 1;
        for (const auto& record : *device()->results[kKindMessages])
            expected_rows += 1 + static_cast<const Sms&>(*record).messages.size();
        EXPECT_EQ(data.Size(), expected_rows);
    }
}

// The whole recovery as a user does it, on a generated backup: the backup
// list, the scan, every kind's view, checking items, Recover into a folder.
#include "domain/deleted_records.h"
#include "domain/domain_ib.h"
#include "window/base/vo_photo_check_cell_render.h"
#include "window/content/kind_columns.h"
#include "window/content/vo_kind_message_window.h"

#include "dialog_script.h"
#include "recovery_pages_fixture.h"

#include <wx/checkbox.h>
#include <wx/gauge.h>

#include <algorithm>
#include <filesystem>
#include <map>

// The calls the builder deleted come back by carving, after the live ones,
// and count with them.
TEST_F(RecoveryPagesTest, ScanCountsEveryKindAndGoingBackKeepsTheResults) {
    EXPECT_EQ(list_->grid()->GetCellValue(0, 2), list_->devices()[0]->serial);
    StartScan();
    EXPECT_FALSE(list_->IsShown());
    EXPECT_EQ(Count(kKindCallHistory), summary_.calls + summary_.deleted_calls);
    // Carved contacts come back as far as the free space allows: at least
    // those deleted while the -wal was written.
    const int deleted_contacts = static_cast<int>(CountHoldingDeleted(*device()->results[kKindContacts]));
    EXPECT_EQ(Count(kKindContacts), summary_.contacts + deleted_contacts);
    EXPECT_GE(deleted_contacts, summary_.deleted_contacts_in_wal);
    EXPECT_EQ(Count(kKindMessages), ListedConversations());
    for (int code = 0; code < kKindCount; ++code) {
        ASSERT_NE(device()->results[static_cast<size_t>(code)], nullptr) << code;
        EXPECT_EQ(Count(code), static_cast<int>(device()->results[static_cast<size_t>(code)]->size()));
    }
    EXPECT_EQ(kind_->gauge()->GetValue(), 100);
    EXPECT_TRUE(kind_->back_button()->IsEnabled());
    EXPECT_EQ(kind_->current_kind(), kKindCallHistory);
    EXPECT_EQ(kind_->item_grid()->GetNumberRows(), summary_.calls + summary_.deleted_calls);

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
    EXPECT_EQ(Count(kKindCallHistory), summary_.calls + summary_.deleted_calls);
    EXPECT_EQ(kind_->item_grid()->GetNumberRows(), summary_.calls + summary_.deleted_calls);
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
    EXPECT_TRUE(folder_starts_.empty());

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
    EXPECT_EQ(folder_starts_.size(), 1u);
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
    EXPECT_EQ(dialogs.messages.size(), 1u);
    // The report says where the two went, and nothing failed.
    ASSERT_EQ(dialogs.reports.size(), 1u);
    EXPECT_EQ(dialogs.reports[0].summary, "2 items were written to " + wxString(out.path().string()) + ".");
    EXPECT_TRUE(dialogs.reports[0].failures.empty());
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
    const PhotoCells& cells = kind_->photo_cells(kKindCameraRoll);
    ASSERT_EQ(cells.count(), summary_.camera_roll);
    std::vector<wxString> shown;
    for (int cell = 0; cell < cells.count(); ++cell) shown.push_back(cells.LookOf(cell).caption);
    // Photos in the library's trash among the others.
    std::vector<wxString> newest = {"IMG_0005.JPG",  "IMG_0001.JPG", "IMG_0001.JPG", "IMG_0003.HEIC", "IMG_1008.AVIF",
                                    "IMG_0004.MOV",  "IMG_1007.JPG", "IMG_0002.PNG", "IMG_0006.JPG"};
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
    DialogScript dialogs;  // the report after Recover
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
    EXPECT_EQ(static_cast<int>(checked.size()), ListedConversations());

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

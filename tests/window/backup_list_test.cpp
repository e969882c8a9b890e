// The backup list as a user meets it: folders in no usual place opened with
// the button, dropped onto the page or kept from an earlier run, the line
// about the selected backup, starting a scan by double-click or Enter, and
// Back during a scan.
#include "app/file_util.h"
#include "app/product_info.h"
#include "domain/domain_ib.h"
#include "domain/opened_folders.h"
#include "window/base/vo_word_button.h"

#include "dialog_script.h"
#include "main_frame_fixture.h"
#include "../support/temp_dir.h"
#include "sample_backup.h"

#include <gtest/gtest.h>
#include <wx/dnd.h>
#include <wx/uiaction.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

const wxString kSep = wxString::FromUTF8("   \xC2\xB7   ");

std::uint64_t FilesSize(const std::string& folder) {
    std::uint64_t total = 0;
    for (const auto& item : fs::recursive_directory_iterator(folder))
        if (item.is_regular_file()) total += item.file_size();
    return total;
}

class BackupListPageTest : public MainFrameFixture {
protected:
    // usual/: the one backup QUILLORY_BACKUP_PATH names (iOS 17, a phone).
    // single/: one iOS 5 backup. idevice/: two encrypted backups (iOS 12
    // and 17) as `idevicebackup2 backup DIR` leaves them.
    static void SetUpTestSuite() {
        backups_ = new TempDir;
        struct Made {
            const char* folder;
            int ios;
            const char* phone;
            const char* password;
            double date;
        };
        const Made made[] = {
            {"usual/00008030-001A2B3C4D5E6F70", 17, "+1 (555) 010-4477", "", 1700000000},
            {"single/3f9a0c51e2d74b86a1c0e5f7d2b94c61a8e30d57", 5, "", "", 1300000000},
            {"idevice/00008020-000C1D2E3F405162", 12, "", "pw", 1540000000},
            {"idevice/00008110-000E1A2B3C4D5E6F", 17, "", "pw", 1690000000},
        };
        for (const Made& m : made) {
            sample::SampleOptions options;
            options.ios = m.ios;
            options.bulk_messages = 0;
            options.phone_number = m.phone;
            options.password = m.password;
            options.fast_kdf = true;
            options.backup_date = m.date;
            std::string error;
            ASSERT_TRUE(sample::WriteSampleBackup(*backups_ / m.folder, options, nullptr, &error)) << error;
        }
    }
    static void TearDownTestSuite() { delete backups_; }

    void SetUp() override { ForgetKeptFolders(); }
    void TearDown() override {
        MainFrameFixture::TearDown();
        ForgetKeptFolders();
    }

    static void ForgetKeptFolders() {
        std::error_code ignored;
        fs::remove(ProductInfo::GetOpenedFoldersFilePath().utf8_string(), ignored);
    }
    static std::string Folder(const std::string& name) { return *backups_ / name; }

    // The window over usual/, its list waiting for `rows` backups.
    void OpenFrame(int rows) { MainFrameFixture::OpenFrame(Folder("usual"), rows); }

    // Open Folder... clicked, and the folder dialog answered with `folder`.
    void OpenWithButton(const std::string& folder) {
        list_->SetFolderQuestion([folder](wxWindow*) { return wxString::FromUTF8(folder.c_str()); });
        ClickButton(list_->open_folder_button());
    }
    int SelectedRow() const {
        const wxArrayInt rows = list_->grid()->GetSelectedRowList();
        return rows.empty() ? -1 : rows[0];
    }
    std::vector<wxString> Serials() const {
        std::vector<wxString> serials;
        for (const auto& device : list_->devices()) serials.push_back(device->serial);
        return serials;
    }
    std::vector<wxString> Kept() const {
        return OpenedFolders(ProductInfo::GetOpenedFoldersFilePath()).Read();
    }

    static TempDir* backups_;
};

TempDir* BackupListPageTest::backups_ = nullptr;

TEST_F(BackupListPageTest, OpenFolderAddsItsBackupsSelectsTheFirstAndKeepsTheFolder) {
    OpenFrame(1);
    ASSERT_EQ(list_->open_folder_button()->GetLabel(), "Open Folder...");
    // Beside Start Scan, both inside the page.
    const wxRect open = list_->open_folder_button()->GetRect();
    const wxRect scan = list_->scan_button()->GetRect();
    EXPECT_EQ(open.GetRight() + 1, scan.x);
    EXPECT_EQ(open.y, scan.y);
    EXPECT_GE(open.x, 0);
    EXPECT_LE(scan.GetRight(), list_->GetClientSize().x);

    // One backup folder.
    OpenWithButton(Folder("single/3f9a0c51e2d74b86a1c0e5f7d2b94c61a8e30d57"));
    ASSERT_EQ(list_->grid()->GetNumberRows(), 2);
    EXPECT_EQ(SelectedRow(), 1);
    EXPECT_EQ(list_->grid()->GetCellValue(1, 2), "QS0500000001");

    // A folder of backups: the newest of them is selected.
    OpenWithButton(Folder("idevice"));
    ASSERT_EQ(list_->grid()->GetNumberRows(), 4);
    EXPECT_EQ(Serials(), (std::vector<wxString>{"QS1700000001", "QS0500000001", "QS1700000001",
                                                 "QS1200000001"}));
    EXPECT_EQ(SelectedRow(), 2);

    // Opened again: nothing doubles, its first backup is selected again.
    list_->grid()->SelectRow(0);
    OpenWithButton(Folder("single"));
    EXPECT_EQ(list_->grid()->GetNumberRows(), 4);
    EXPECT_EQ(SelectedRow(), 1);

    EXPECT_EQ(Kept(), (std::vector<wxString>{
                          wxString::FromUTF8(Folder("single/3f9a0c51e2d74b86a1c0e5f7d2b94c61a8e30d57").c_str()),
                          wxString::FromUTF8(Folder("idevice").c_str()),
                          wxString::FromUTF8(Folder("single").c_str())}));
}

TEST_F(BackupListPageTest, AFolderWithoutABackupSaysWhatABackupFolderLooksLike) {
    TempDir empty;
    fs::create_directories(empty / "photos");
    OpenFrame(1);
    list_->grid()->SelectRow(0);
    DialogScript script;
    OpenWithButton(empty.path().string());
    ASSERT_EQ(script.messages.size(), 1u);
    const wxString message = script.messages[0].message;
    EXPECT_TRUE(message.StartsWith("No backup was found in " + wxString::FromUTF8(empty.path().c_str())))
        << message;
    for (const char* name : {"Info.plist", "Manifest.plist", "Manifest.db", "Manifest.mbdb"})
        EXPECT_TRUE(message.Contains(name)) << name;
    EXPECT_EQ(list_->grid()->GetNumberRows(), 1);
    EXPECT_EQ(SelectedRow(), 0);
    EXPECT_TRUE(Kept().empty());

    // A dialog cancelled: nothing is said or done.
    list_->SetFolderQuestion([](wxWindow*) { return wxString(); });
    Press(list_->open_folder_button(), VoRecoveryListWindow::kOpenFolderButtonId);
    EXPECT_EQ(script.messages.size(), 1u);
}

TEST_F(BackupListPageTest, KeptFoldersAreListedAtTheNextStartAndGoneOnesForgotten) {
    const wxString single = wxString::FromUTF8(Folder("single").c_str());
    const wxString gone = wxString::FromUTF8((Folder("unplugged-disk") + "/Backup").c_str());
    TempDir emptied;  // held a backup once; holds none now
    const wxString nothing = wxString::FromUTF8(emptied.path().c_str());
    ASSERT_TRUE(OpenedFolders(ProductInfo::GetOpenedFoldersFilePath()).Write({gone, single, nothing}));

    DialogScript script;
    OpenFrame(2);
    EXPECT_EQ(Serials(), (std::vector<wxString>{"QS1700000001", "QS0500000001"}));
    EXPECT_TRUE(script.messages.empty());  // silently
    EXPECT_EQ(Kept(), std::vector<wxString>{single});
}

TEST_F(BackupListPageTest, AFolderDroppedOntoThePageIsOpened) {
    OpenFrame(1);
    auto* target = dynamic_cast<wxFileDropTarget*>(list_->GetDropTarget());
    ASSERT_TRUE(target);
    wxArrayString dropped;
    dropped.Add(wxString::FromUTF8(Folder("idevice").c_str()));
    EXPECT_TRUE(target->OnDropFiles(100, 100, dropped));
    EXPECT_EQ(list_->grid()->GetNumberRows(), 3);
    EXPECT_EQ(SelectedRow(), 1);
    EXPECT_EQ(Kept(), std::vector<wxString>{dropped[0]});

    // A file, or a folder with no backup, is no backup.
    DialogScript script;
    wxArrayString file;
    file.Add(wxString::FromUTF8((Folder("single/3f9a0c51e2d74b86a1c0e5f7d2b94c61a8e30d57") + "/Info.plist").c_str()));
    EXPECT_FALSE(target->OnDropFiles(100, 100, file));
    EXPECT_EQ(script.messages.size(), 1u);
    EXPECT_EQ(list_->grid()->GetNumberRows(), 3);
}

TEST_F(BackupListPageTest, TheDetailsLineTellsAboutTheSelectedBackup) {
    OpenFrame(1);
    EXPECT_EQ(list_->details_line(), "");  // nothing selected yet
    OpenWithButton(Folder("single"));
    OpenWithButton(Folder("idevice"));
    ASSERT_EQ(list_->grid()->GetNumberRows(), 4);

    struct Case {
        int row;
        const char* folder;
        const char* start;
        const char* end;
    };
    const Case cases[] = {
        {0, "usual/00008030-001A2B3C4D5E6F70", "Model: iPhone14,2   \xC2\xB7   iOS 17.1   \xC2\xB7   Phone number: +1 (555) 010-4477",
         "Not encrypted"},
        {1, "single/3f9a0c51e2d74b86a1c0e5f7d2b94c61a8e30d57", "Model: iPhone4,1   \xC2\xB7   iOS 5.1", "Not encrypted"},
        {2, "idevice/00008110-000E1A2B3C4D5E6F", "Model: iPhone14,2   \xC2\xB7   iOS 17.1", "Encrypted"},
        {3, "idevice/00008020-000C1D2E3F405162", "Model: iPhone11,2   \xC2\xB7   iOS 12.1", "Encrypted"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        // Selected as a user does: a click on the row.
        ClickCell(list_->grid(), c.row, 1);
        ASSERT_EQ(SelectedRow(), c.row);
        const wxString size = "Size on disk: " + FileUtil::FormatSize(FilesSize(Folder(c.folder)));
        EXPECT_EQ(list_->details_line(),
                  wxString::FromUTF8(c.start) + kSep + size + kSep + wxString::FromUTF8(c.end));
    }
    // The line is on the page, below the grid.
    EXPECT_TRUE(list_->IsShownOnScreen());
}

TEST_F(BackupListPageTest, StartScanWithNothingSelectedAsksForABackup) {
    OpenFrame(1);
    DialogScript script;
    Press(list_->scan_button(), VoRecoveryListWindow::kScanButtonId);
    ASSERT_EQ(script.messages.size(), 1u);
    EXPECT_EQ(script.messages[0].message, "Select a backup first.");
    EXPECT_TRUE(list_->IsShown());
    EXPECT_FALSE(kind_->IsShown());
}

TEST_F(BackupListPageTest, DoubleClickOrEnterOnABackupStartsItsScan) {
    DialogScript script;
    OpenFrame(1);
    RiGrid* grid = list_->grid();
    DoubleClickCell(grid, 0, 1);
    ASSERT_TRUE(WaitFor([&] { return kind_->IsShown() && !kind_->busy(); }, 10));
    EXPECT_FALSE(list_->IsShown());
    Press(kind_->back_button(), VoRecoveryKindWindow::kBackId);
    ASSERT_TRUE(list_->IsShown());

    grid->SelectRow(0);
    grid->GetGridWindow()->SetFocus();
    YieldFor(100);
    wxUIActionSimulator().Char(WXK_RETURN);
    ASSERT_TRUE(WaitFor([&] { return kind_->IsShown(); }, 10));
    EXPECT_FALSE(list_->IsShown());
    EXPECT_TRUE(script.messages.empty());
}

TEST_F(BackupListPageTest, BackDuringAScanAsksThenStopsItAndReturnsOnceItEnded) {
    OpenFrame(1);
    list_->grid()->SelectRow(0);
    Device* device = list_->devices()[0].get();
    DialogScript script;

    // Answered No: the scan goes on to its end.
    script.message_answer = wxID_NO;
    Press(list_->scan_button(), VoRecoveryListWindow::kScanButtonId);
    ASSERT_TRUE(kind_->busy());
    EXPECT_TRUE(kind_->back_button()->IsEnabled());
    Press(kind_->back_button(), VoRecoveryKindWindow::kBackId);
    ASSERT_EQ(script.messages.size(), 1u);
    EXPECT_EQ(script.messages[0].message, "The scan is still running. Stop it and go back to the backup list?");
    EXPECT_TRUE(script.messages[0].style & wxYES_NO);
    EXPECT_TRUE(kind_->IsShown());
    ASSERT_TRUE(WaitFor([&] { return !kind_->busy(); }));
    for (const auto& records : device->results) EXPECT_NE(records, nullptr);
    Press(kind_->back_button(), VoRecoveryKindWindow::kBackId);
    EXPECT_EQ(script.messages.size(), 1u);  // nothing runs: no question
    ASSERT_TRUE(list_->IsShown());

    // Another scan of the same backup, answered Yes: the task stops at its
    // next kind, and the page stays until it has ended.
    for (auto& records : device->results) records.reset();
    script.message_answer = wxID_YES;
    Press(list_->scan_button(), VoRecoveryListWindow::kScanButtonId);
    Press(kind_->back_button(), VoRecoveryKindWindow::kBackId);
    EXPECT_EQ(script.messages.size(), 2u);
    EXPECT_TRUE(kind_->leaving());
    EXPECT_TRUE(kind_->IsShown());
    EXPECT_FALSE(kind_->back_button()->IsEnabled());
    bool early = false;
    ASSERT_TRUE(WaitFor([&] {
        if (list_->IsShown() && !kind_->tasks().AllEnded()) early = true;
        return list_->IsShown();
    }));
    EXPECT_FALSE(early);
    EXPECT_TRUE(kind_->tasks().AllEnded());
    EXPECT_FALSE(kind_->IsShown());
    EXPECT_FALSE(kind_->busy());
    // Stopped before its end: what it found is dropped, and the next visit
    // scans the whole backup again.
    EXPECT_EQ(device->results[kKindPhotos], nullptr);
    Press(list_->scan_button(), VoRecoveryListWindow::kScanButtonId);
    ASSERT_TRUE(WaitFor([&] { return kind_->IsShown() && !kind_->busy(); }));
    for (const auto& records : device->results) EXPECT_NE(records, nullptr);
    EXPECT_TRUE(kind_->back_button()->IsEnabled());
}

}  // namespace

// What the tests of the recovery pages share: a generated backup, the main
// frame on it, and the user's actions on the pages.
#ifndef QUILLORY_TESTS_WINDOW_RECOVERY_PAGES_FIXTURE_H
#define QUILLORY_TESTS_WINDOW_RECOVERY_PAGES_FIXTURE_H

#include "domain/domain_option.h"
#include "domain/language_code.h"
#include "domain/program_events.h"
#include "window/base/ri_grid.h"
#include "window/base/vo_tree_ctrl.h"
#include "window/base/vo_word_button.h"
#include "window/content/vo_recovery_kind_window.h"
#include "window/content/vo_recovery_list_window.h"
#include "window/frame/main_frame_zarizir_orazid.h"

#include "../support/temp_dir.h"
#include "gui_test_helpers.h"
#include "sample_backup.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/uiaction.h>

#include <rapidjson/document.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The data array an exported page holds.
inline rapidjson::Document PageData(const std::string& page) {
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
        const wxPoint at = grid->CalcScrolledPosition(cell.GetPosition()) +
                           wxPoint(cell.width / 2, cell.height / 2);
        Click(grid->GetGridWindow(), at);
    }
    // Lets the idle-time work run: the toolkit sends the size events of
    // windows laid out anew then.
    void Idle() {
        for (int i = 0; i < 10; ++i) {
            wxTheApp->ProcessIdle();
            YieldFor(10);
        }
    }
    void DoubleClickCell(RiGrid* grid, int row, int col) {
        MoveToCell(grid, row, col);
        wxUIActionSimulator sim;
        sim.MouseDblClick();
        YieldFor(300);
    }
    // Rests the mouse on the middle of a cell.
    void MoveToCell(RiGrid* grid, int row, int col) {
        grid->MakeCellVisible(row, col);
        YieldFor();
        const wxRect cell = grid->CellToRect(row, col);
        const wxPoint at = grid->CalcScrolledPosition(cell.GetPosition()) +
                           wxPoint(cell.width / 2, cell.height / 2);
        wxUIActionSimulator sim;
        sim.MouseMove(grid->GetGridWindow()->ClientToScreen(at));
        YieldFor(100);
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
        kind_->SetFolderQuestion([this, folder](wxWindow*, const wxString& start) {
            folder_starts_.push_back(start);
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
    // The first count of a kind's tree item, "Notes (16)" or "Notes (16 · 4 deleted)".
    int Count(int code) const {
        const wxString text = kind_->kind_tree()->GetItemText(kind_->kind_item(code));
        long count = -1;
        text.AfterLast('(').BeforeFirst(' ').BeforeFirst(')').ToLong(&count);
        return static_cast<int>(count);
    }
    // Checks or clears a check box of the page as a click would.
    void SetCheckBox(wxCheckBox* box, int id, bool checked) {
        box->SetValue(checked);
        wxCommandEvent event(wxEVT_CHECKBOX, id);
        event.SetInt(checked ? 1 : 0);
        event.SetEventObject(box);
        kind_->GetEventHandler()->ProcessEvent(event);
        YieldFor(50);
    }

    static inline TempDir* backups_ = nullptr;
    static inline sample::SampleSummary summary_;
    MainFrameZArizirOrazid* frame_ = nullptr;
    VoRecoveryListWindow* list_ = nullptr;
    VoRecoveryKindWindow* kind_ = nullptr;
    std::vector<wxString> folder_starts_;  // where each folder question started
};

#endif

// What the tests of the recovery pages share: a generated backup, the main
// frame on it, and the user's actions on the pages.
#ifndef QUILLORY_TESTS_WINDOW_RECOVERY_PAGES_FIXTURE_H
#define QUILLORY_TESTS_WINDOW_RECOVERY_PAGES_FIXTURE_H

#include "window/base/vo_tree_ctrl.h"
#include "window/base/vo_word_button.h"

#include "../support/temp_dir.h"
#include "main_frame_fixture.h"
#include "sample_backup.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/uiaction.h>

#include <rapidjson/document.h>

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

class RecoveryPagesTest : public MainFrameFixture {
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

    void SetUp() override { OpenFrame(backups_->path().string()); }

    // Lets the idle-time work run: the toolkit sends the size events of
    // windows laid out anew then.
    void Idle() {
        for (int i = 0; i < 10; ++i) {
            wxTheApp->ProcessIdle();
            YieldFor(10);
        }
    }

    // The folder Recover writes into, as the user would pick it.
    void AnswerFolder(const std::string& folder) {
        kind_->SetFolderQuestion([this, folder](wxWindow*, const wxString& start) {
            folder_starts_.push_back(start);
            return wxString(folder);
        });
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
    // The conversations the page lists: the live ones, and the one that the
    // carved messages whose chat and party were both lost share (those of
    // the live chat go into it).
    static int ListedConversations() {
        return static_cast<int>(summary_.conversations + (summary_.deleted_messages_unknown_chat > 0 ? 1 : 0));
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
    std::vector<wxString> folder_starts_;  // where each folder question started
};

#endif

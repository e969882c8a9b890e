// The program's main window in a test: made over the backups a folder holds,
// in English, shown, and gone again after the test once its work has ended.
#ifndef QUILLORY_TESTS_WINDOW_MAIN_FRAME_FIXTURE_H
#define QUILLORY_TESTS_WINDOW_MAIN_FRAME_FIXTURE_H

#include "domain/domain_option.h"
#include "domain/language_code.h"
#include "domain/program_events.h"
#include "window/base/ri_grid.h"
#include "window/base/vo_word_button.h"
#include "window/content/vo_recovery_kind_window.h"
#include "window/content/vo_recovery_list_window.h"
#include "window/frame/main_frame_zarizir_orazid.h"

#include "gui_test_helpers.h"
#include "simulated_input.h"

#include <gtest/gtest.h>
#include <wx/app.h>

#include <cstdlib>
#include <string>

class MainFrameFixture : public testing::Test {
protected:
    void TearDown() override {
        CloseFrame();
        unsetenv("QUILLORY_BACKUP_PATH");
    }

    // Opens the window on the backups under `backups` and waits until the
    // backup list shows `rows` of them.
    void OpenFrame(const std::string& backups, int rows = 1, const wxString& title = "ignored") {
        setenv("QUILLORY_BACKUP_PATH", backups.c_str(), 1);
        DomainOption::WriteLanguage(kLanguageEnglish);
        frame_ = new MainFrameZArizirOrazid;
        ASSERT_TRUE(frame_->Create(2000, title));
        wxTheApp->SetTopWindow(frame_);
        ShowAndWait(frame_);
        list_ = frame_->list_page();
        kind_ = frame_->kind_page();
        ASSERT_TRUE(WaitFor([&] { return list_->grid()->GetNumberRows() == rows; }));
    }
    // Destroys the window once the kind page's work has ended; nothing when
    // there is none, or the test has closed it.
    void CloseFrame() {
        if (!frame_) return;
        WaitFor([&] { return !kind_->busy(); });
        wxTheApp->SetTopWindow(nullptr);
        frame_->Destroy();
        YieldFor(50);
        frame_ = nullptr;
    }

    // The first backup selected with a click and its scan started with
    // Start Scan; returns once the scan has ended.
    void StartScan() {
        ClickCell(list_->grid(), 0, 1);
        ClickButton(list_->scan_button());
        ASSERT_TRUE(WaitFor([&] { return kind_->IsShown() && !kind_->busy(); }));
    }

    // As the settings menu changes the language.
    void ChangeLanguage(int code) {
        auto* event = new wxCommandEvent(EVT_LANGUAGE_CHANGED, frame_->GetId());
        event->SetInt(code);
        frame_->GetEventHandler()->QueueEvent(event);
        YieldFor(100);
    }

    MainFrameZArizirOrazid* frame_ = nullptr;
    VoRecoveryListWindow* list_ = nullptr;
    VoRecoveryKindWindow* kind_ = nullptr;
};

#endif

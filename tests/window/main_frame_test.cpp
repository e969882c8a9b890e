#include "app/product_info.h"
#include "domain/domain_option.h"
#include "domain/language_code.h"
#include "domain/program_events.h"
#include "window/base/face_file.h"
#include "window/base/face_paths.h"
#include "window/base/title_window.h"
#include "window/base/vo_bottom_word_button.h"
#include "window/base/vo_toolbar.h"
#include "window/base/vo_tree_ctrl.h"
#include "window/content/kind_columns.h"
#include "window/content/vo_recovery_kind_window.h"
#include "window/content/vo_recovery_list_window.h"
#include "window/frame/about_dialog.h"
#include "window/frame/main_frame_zarizir_orazid.h"

#include "dialog_script.h"
#include "main_frame_fixture.h"
#include "../support/local_http_server.h"
#include "../support/temp_dir.h"

#include <gtest/gtest.h>
#include <wx/display.h>
#include <wx/filefn.h>
#include <wx/timer.h>

#include <chrono>
#include <clocale>
#include <fstream>
#include <iterator>

namespace {

std::string ReadAll(const wxString& path) {
    std::ifstream in(path.ToStdString(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The window over a folder with no backups.
class MainFrameTest : public MainFrameFixture {
protected:
    void SetUp() override { OpenFrame(no_backups_.path().string(), 0, ProductInfo::GetProductTitle()); }

    TempDir no_backups_;
};

}  // namespace

TEST_F(MainFrameTest, ChildrenSitAtTheirFacePositions) {
    EXPECT_EQ(frame_->GetTitle(), ProductInfo::GetProductTitle());
    EXPECT_TRUE(frame_->HasFlag(wxFRAME_SHAPED));
    EXPECT_EQ(frame_->GetClientSize(), wxSize(960, 640));
    EXPECT_EQ(frame_->title_window()->GetId(), 2001);
    EXPECT_EQ(frame_->title_window()->GetPosition(),
              FaceRectOrEmpty(face_path::kTitleWindow).Position());
    EXPECT_EQ(frame_->toolbar()->GetId(), 2003);
    EXPECT_EQ(frame_->toolbar()->GetRect(), FaceRectOrEmpty(face_path::kToolWindow).Rect());
    EXPECT_EQ(frame_->list_page()->GetRect(), FaceRectOrEmpty(face_path::kListWindow).Rect());
    EXPECT_EQ(frame_->kind_page()->GetRect(), FaceRectOrEmpty(face_path::kKindWindow).Rect());
    EXPECT_TRUE(frame_->list_page()->IsShown());
    EXPECT_FALSE(frame_->kind_page()->IsShown());
}

TEST_F(MainFrameTest, TheSkinIsTheWholeWindowOfOneSizeCentred) {
    // No caption, border or maximise button of the window manager's; the
    // skin's own minimise and close buttons stand for the manager's.
    for (long manager_part : {long(wxCAPTION), long(wxRESIZE_BORDER), long(wxMAXIMIZE_BOX)})
        EXPECT_FALSE(frame_->HasFlag(manager_part)) << manager_part;
    EXPECT_TRUE(frame_->HasFlag(wxMINIMIZE_BOX));
    EXPECT_TRUE(frame_->HasFlag(wxCLOSE_BOX));
    EXPECT_FALSE(frame_->HasFlag(wxFRAME_NO_TASKBAR));
    EXPECT_EQ(frame_->GetSize(), wxSize(960, 640));
    EXPECT_EQ(frame_->GetMinSize(), frame_->GetSize());
    EXPECT_EQ(frame_->GetMaxSize(), frame_->GetSize());
    const wxRect screen = wxDisplay(frame_).GetClientArea();
    EXPECT_EQ(frame_->GetPosition(), wxPoint(screen.x + (screen.width - 960) / 2,
                                             screen.y + (screen.height - 640) / 2));
}

TEST_F(MainFrameTest, TheUpdateCheckLeavesTheWindowRespondingAndRunsOnceAtATime) {
    LocalHttpServer silent("", /*silent=*/true);
    TempDir dir;
    const std::string url = silent.Url("/q");  // "-update.xml" is added on loading
    DomainOption options(dir.Write("option.cfg", "<a><b><h/><x/><s/><x/><u>" + url +
                                                     "</u><home/><x/></b></a>"));
    ASSERT_TRUE(options.Load());
    DomainOption* installed = g_options;
    g_options = &options;
    DialogScript dialogs;

    // A timer stands for everything else the window does while it waits.
    int ticks = 0;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&ticks](wxTimerEvent&) { ++ticks; });
    timer.Start(20);

    const auto click = [this] {
        wxCommandEvent menu(wxEVT_MENU, TitleWindow::kMenuUpdateId);
        frame_->title_window()->GetEventHandler()->ProcessEvent(menu);
    };
    const auto start = std::chrono::steady_clock::now();
    click();
    click();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    EXPECT_TRUE(frame_->IsCheckingForUpdate());

    YieldFor(1000);
    EXPECT_GE(ticks, 20);  // 50 when nothing holds the loop
    EXPECT_EQ(silent.requests(), 1);
    EXPECT_TRUE(dialogs.messages.empty());

    // The server's silence ends in the usual message, once.
    const int ticks_before = ticks;
    for (int i = 0; i < 400 && dialogs.messages.empty(); ++i) YieldFor(50);
    YieldFor(100);
    EXPECT_GT(ticks, ticks_before + 50);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].message, "Update failed!Please check if the network is available.");
    EXPECT_FALSE(frame_->IsCheckingForUpdate());

    // Another click checks again; closing the window ends that check at
    // once, and it answers nobody.
    click();
    for (int i = 0; i < 100 && silent.requests() < 2; ++i) YieldFor(50);
    EXPECT_EQ(silent.requests(), 2);
    EXPECT_TRUE(frame_->IsCheckingForUpdate());
    const auto closing = std::chrono::steady_clock::now();
    frame_->Close(true);
    EXPECT_LT(std::chrono::steady_clock::now() - closing, std::chrono::seconds(1));
    EXPECT_FALSE(frame_->IsCheckingForUpdate());
    frame_ = nullptr;  // gone with the next idle time
    YieldFor(100);
    EXPECT_EQ(dialogs.messages.size(), 1u);
    timer.Stop();
    g_options = installed;
}

TEST_F(MainFrameTest, ALanguageChangeRelabelsEverythingEvenForTheSameLanguage) {
    const wxString file = ProductInfo::GetLanguageFilePath();
    ChangeLanguage(kLanguageGerman);
    EXPECT_EQ(ReadAll(file), "89");
    EXPECT_EQ(frame_->toolbar()->home_button()->GetLabel(), "Startseite");
    EXPECT_EQ(frame_->list_page()->scan_button()->GetLabel(), _("Start Scan"));
    EXPECT_NE(_("Start Scan"), "Start Scan");

    // French numbers are written with a comma; the program's stay C.
    ChangeLanguage(kLanguageFrench);
    EXPECT_EQ(frame_->toolbar()->home_button()->GetLabel(), "Accueil");
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");

    // Picking the language already in use still writes it and relabels.
    wxRemoveFile(file);
    frame_->toolbar()->home_button()->SetLabelAndFont("stale", frame_->GetFont());
    ChangeLanguage(kLanguageFrench);
    EXPECT_EQ(ReadAll(file), "80");
    EXPECT_EQ(frame_->toolbar()->home_button()->GetLabel(), "Accueil");

    ChangeLanguage(kLanguageEnglish);
    EXPECT_EQ(frame_->toolbar()->home_button()->GetLabel(), "Home");
}

// Every kind's label, with a count of three digits, is whole inside the tree
// in every language, and the toolbar's labels end short of the window's edge.
TEST_F(MainFrameTest, LabelsStayInsideTheirControlsInEveryLanguage) {
    frame_->list_page()->Hide();
    frame_->kind_page()->Show();
    VoTreeCtrl* tree = frame_->kind_page()->kind_tree();
    for (const LanguageChoice& language : kLanguageChoices) {
        ChangeLanguage(language.code);
        for (int code = 0; code < kKindCount; ++code) {
            const wxTreeItemId item = frame_->kind_page()->kind_item(code);
            tree->SetItemText(item, wxGetTranslation(KindViewOf(code).tree_label) + " (999)");
        }
        YieldFor(50);
        for (int code = 0; code < kKindCount; ++code) {
            wxRect text;
            ASSERT_TRUE(tree->GetBoundingRect(frame_->kind_page()->kind_item(code), text, true));
            EXPECT_LT(text.GetRight(), tree->GetClientSize().x - 2)
                << language.locale_name << ": " << tree->GetItemText(frame_->kind_page()->kind_item(code));
        }
        const wxRect help = frame_->toolbar()->help_button()->GetRect();
        EXPECT_LE(help.GetRight() + 1, frame_->toolbar()->GetClientSize().x - 10) << language.locale_name;
        EXPECT_LT(frame_->toolbar()->home_button()->GetRect().GetRight(), help.x) << language.locale_name;
    }
    ChangeLanguage(kLanguageEnglish);
}

TEST_F(MainFrameTest, UpdateResultsAreToldInThreeWays) {
    DialogScript dialogs;
    dialogs.message_answer = wxID_NO;
    for (const char* version : {"", "10.0.0", "2.1.7", "1.0"}) {
        auto* event = new wxCommandEvent(EVT_UPDATE_RESULT, 0);
        event->SetString(version);
        frame_->GetEventHandler()->QueueEvent(event);
        YieldFor(50);
    }
    ASSERT_EQ(dialogs.messages.size(), 4u);
    EXPECT_EQ(dialogs.messages[0].message, "Update failed!Please check if the network is available.");
    EXPECT_EQ(dialogs.messages[1].message,
              "A new version of Veltrano Quillory(10.0.0) is available. Click Yes to open download page.");
    EXPECT_TRUE(dialogs.messages[1].style & wxYES_NO);
    EXPECT_EQ(dialogs.messages[2].message, "This version of Veltrano Quillory(2.1.7) is the latest version.");
    EXPECT_EQ(dialogs.messages[3].message, dialogs.messages[2].message);
    for (const auto& shown : dialogs.messages) EXPECT_EQ(shown.caption, "Veltrano Quillory");
}

TEST_F(MainFrameTest, AboutBoxKeepsItsOkButtonInside) {
    AboutDialog dialog;
    ASSERT_TRUE(dialog.Create(wxBitmap(480, 300), frame_, wxID_ANY, "About"));
    VoWordButton* ok = dialog.ok_button();
    EXPECT_EQ(ok->GetPosition().x, 380);
    EXPECT_EQ(ok->GetId(), wxID_OK);
    ok->SetLabelAndFont("  A translation far longer than the space on the right  ", ok->GetFont());
    EXPECT_EQ(ok->GetRect().GetRight() + 1, 480 - 20);
}

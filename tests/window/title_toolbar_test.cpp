/*
 * Drives the title strip, the toolbar and the hyperlink control inside a borderless frame on a
 * real display: where the buttons sit, what the setting menu holds, how a language pick is passed
 * up, what a drag moves and how labels lay out. The fixture binds the frame to
 * EVT_LANGUAGE_CHANGED and records each event's language and id, so a test can check what reached
 * the frame and when. Controls a test makes are children of the panel and go with the frame in
 * TearDown.
 */
#include "domain/language_code.h"
#include "domain/program_events.h"
#include "window/base/image_util.h"
#include "window/base/ka_hyperlink_ctrl.h"
#include "window/base/theme_images.h"
#include "window/base/title_window.h"
#include "window/base/vo_bottom_word_button.h"
#include "window/base/vo_toolbar.h"

#include "gui_test_helpers.h"

#include <gtest/gtest.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/uiaction.h>

#include <vector>

namespace {

// A frame with a 1000-pixel panel, as the main frame lays out its bars.
class BarsTest : public testing::Test {
protected:
    // The frame's handler records language and id in pairs, so languages_ and ids_ always have the
    // same length and matching positions.
    void SetUp() override {
        frame_ = new wxFrame(nullptr, wxID_ANY, "bars", wxPoint(100, 100), wxSize(1000, 200),
                             wxBORDER_NONE);
        panel_ = new wxPanel(frame_, wxID_ANY, wxPoint(0, 0), wxSize(1000, 200));
        wxTheApp->SetTopWindow(frame_);
        frame_->Bind(EVT_LANGUAGE_CHANGED, [this](wxCommandEvent& event) {
            languages_.push_back(event.GetInt());
            ids_.push_back(event.GetId());
        });
    }
    // Destroy on a top-level frame is deferred, so the yield gives the pending deletion and any
    // queued events a turn before the next test builds its frame.
    void TearDown() override {
        wxTheApp->SetTopWindow(nullptr);
        frame_->Destroy();
        YieldFor(20);
    }

    // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions returning
    // void; the 20 by 30 bitmap is the strip's background.
    TitleWindow* MakeTitle() {
        auto* title = new TitleWindow;
        wxBitmap strip(20, 30);
        EXPECT_TRUE(title->Create(strip, panel_, 2001, wxPoint(0, 0)));
        return title;
    }

    wxFrame* frame_ = nullptr;
    wxPanel* panel_ = nullptr;
    std::vector<int> languages_;
    std::vector<int> ids_;
};

// Expected positions come from the theme's own images, so the test follows whatever sizes the
// theme ships.
int WidthOf(const char* image) { return ImageUtil::GetThemeBitmap(image).GetWidth(); }

}  // namespace

TEST_F(BarsTest, TitleButtonsLineUpFromTheRightEdgeOfTheirWindow) {
    TitleWindow* title = MakeTitle();
    // The buttons line up right to left with a one-pixel gap: close against the 1000-pixel right
    // edge, minimize before it, setting before that.
    const int close_x = 1000 - WidthOf(theme_image::kCloseNormal);
    const int minimize_x = close_x - WidthOf(theme_image::kMinimizeNormal) - 1;
    const int setting_x = minimize_x - WidthOf(theme_image::kSettingNormal) - 1;
    EXPECT_EQ(title->FindWindow(TitleWindow::kCloseId)->GetPosition(), wxPoint(close_x, 0));
    EXPECT_EQ(title->FindWindow(TitleWindow::kMinimizeId)->GetPosition(), wxPoint(minimize_x, 0));
    EXPECT_EQ(title->FindWindow(TitleWindow::kSettingId)->GetPosition(), wxPoint(setting_x, 0));
    // With 30-pixel buttons that is 970, 939 and 908.
    if (WidthOf(theme_image::kCloseNormal) == 30) {
        EXPECT_EQ(setting_x, 908);
    }
    // The strip runs the width of the display, whatever the frame's width.
    EXPECT_EQ(title->GetSize().x, wxGetDisplaySize().x);
}

TEST_F(BarsTest, SettingMenuHasItsEntriesInOrderWithTheLanguageTicked) {
    TitleWindow* title = MakeTitle();
    title->SetLanguage(kLanguageFrench);
    std::unique_ptr<wxMenu> menu = title->BuildSettingMenu();
    std::vector<int> ids;
    for (wxMenuItem* item : menu->GetMenuItems()) ids.push_back(item->GetId());
    // Eight items in all; positions 4 and 6 are not checked here.
    ASSERT_EQ(ids.size(), 8u);
    EXPECT_EQ(ids[0], TitleWindow::kMenuHelpId);
    EXPECT_EQ(ids[3], TitleWindow::kMenuSupportId);
    EXPECT_EQ(ids[5], TitleWindow::kMenuUpdateId);
    EXPECT_EQ(ids[7], TitleWindow::kMenuAboutId);
    EXPECT_TRUE(menu->FindItemByPosition(2)->IsSeparator());
    EXPECT_EQ(menu->FindItemByPosition(0)->GetItemLabelText(), "Help");

    // Position 1 is the language submenu, not a plain item.
    wxMenu* languages = menu->FindItemByPosition(1)->GetSubMenu();
    ASSERT_NE(languages, nullptr);
    // The submenu's item ids in display order; the check below expects exactly the one set by
    // SetLanguage to be ticked.
    const int order[] = {46, 47, 89, 58, 80, 110, 112};
    ASSERT_EQ(languages->GetMenuItemCount(), 7u);
    for (size_t i = 0; i < 7; ++i) {
        wxMenuItem* item = languages->FindItemByPosition(i);
        EXPECT_EQ(item->GetId(), order[i]);
        EXPECT_EQ(item->IsChecked(), order[i] == kLanguageFrench) << order[i];
    }
    EXPECT_EQ(languages->FindItemByPosition(6)->GetItemLabelText(), wxString::FromUTF8("日本語"));
}

TEST_F(BarsTest, PickingALanguageQueuesTheChangeEvenForTheCurrentOne) {
    TitleWindow* title = MakeTitle();
    title->SetLanguage(kLanguageEnglish);
    // Picking English while English is already set must still produce an event, hence both codes
    // go through the title's own handler.
    for (int code : {kLanguageEnglish, kLanguageGerman}) {
        wxCommandEvent pick(wxEVT_MENU, code);
        title->GetEventHandler()->ProcessEvent(pick);
    }
    EXPECT_TRUE(languages_.empty());  // queued, not sent at once
    YieldFor(50);
    EXPECT_EQ(languages_, (std::vector<int>{kLanguageEnglish, kLanguageGerman}));
    // Each event carries the frame's id, not the title's 2001.
    EXPECT_EQ(ids_, (std::vector<int>{frame_->GetId(), frame_->GetId()}));
    EXPECT_EQ(title->GetLanguage(), kLanguageGerman);
}

TEST_F(BarsTest, DraggingTheTitleMovesTheFrameButDraggingAButtonDoesNot) {
    TitleWindow* title = MakeTitle();
    ShowAndWait(frame_);
    wxUIActionSimulator sim;
    // Five steps of (10, 6) carry the pointer 50 right and 30 down, so a frame that follows the
    // drag ends up moved by exactly (50, 30); yields between steps let each move be handled before
    // the next.
    auto drag = [&](wxPoint from) {
        sim.MouseMove(from);
        YieldFor();
        sim.MouseDown();
        YieldFor();
        for (int step = 1; step <= 5; ++step) {
            sim.MouseMove(from + wxPoint(10 * step, 6 * step));
            YieldFor();
        }
        sim.MouseUp();
        YieldFor(300);
    };
    const wxPoint before = frame_->GetPosition();
    // (200, 15) is on the strip well left of the buttons, which start near x 908.
    drag(title->ClientToScreen(wxPoint(200, 15)));
    EXPECT_EQ(frame_->GetPosition(), before + wxPoint(50, 30));

    const wxPoint after_first = frame_->GetPosition();
    wxWindow* close = title->FindWindow(TitleWindow::kCloseId);
    // The same drag started on the close button must leave the frame where the first drag put it.
    drag(close->ClientToScreen(wxPoint(5, 5)));
    EXPECT_EQ(frame_->GetPosition(), after_first);
}

// The labels end where the pages below end, 10 pixels from the right edge,
// with a gap between them, however long a language makes either.
TEST_F(BarsTest, ToolbarButtonsMoveLeftTogetherWhenALabelGrows) {
    auto* toolbar = new VoToolbar;
    // The toolbar sits under the title at y 30 and is 960 wide, so help's right edge is expected
    // at 950.
    ASSERT_TRUE(toolbar->Create(wxBitmap(960, 74), panel_, 2003, wxPoint(0, 30)));
    VoBottomWordButton* home = toolbar->home_button();
    VoBottomWordButton* help = toolbar->help_button();
    const int y = help->GetPosition().y;
    const char* labels[][2] = {{"Home", "Help"},
                               {"A much longer label for home", "Help"},
                               {"Home", "A much longer label for help"},
                               {"\xE3\x83\x9B\xE3\x83\xBC\xE3\x83\xA0", "\xE3\x83\x98\xE3\x83\xAB\xE3\x83\x97"}};
    // GetRight is the last pixel, so +1 gives the edge; each pair checks help ends at 950 and home
    // ends 6 pixels before help starts, whichever label grew. The last pair is multibyte UTF-8.
    for (const auto& [home_label, help_label] : labels) {
        home->SetLabelAndFont(wxString::FromUTF8(home_label), home->GetFont());
        help->SetLabelAndFont(wxString::FromUTF8(help_label), help->GetFont());
        EXPECT_EQ(help->GetRect().GetRight() + 1, 960 - 10) << help_label;
        EXPECT_EQ(home->GetRect().GetRight() + 1, help->GetPosition().x - 6) << home_label;
        EXPECT_EQ(home->GetPosition().y, y);
        EXPECT_EQ(help->GetPosition().y, y);
    }
}

// The control takes the text extent of its label in its own underlined font as its size; an empty
// label leaves it zero pixels wide.
TEST_F(BarsTest, HyperlinkFitsItsLabel) {
    auto* link = new KaHyperlinkCtrl;
    ASSERT_TRUE(link->Create(panel_, wxID_ANY, "http://www.example.org/", "http://www.example.org/"));
    wxClientDC dc(link);
    dc.SetFont(link->GetFont());
    EXPECT_EQ(link->GetSize(), dc.GetTextExtent("http://www.example.org/"));
    EXPECT_TRUE(link->GetFont().GetUnderlined());
    EXPECT_EQ(link->address(), "http://www.example.org/");

    auto* empty = new KaHyperlinkCtrl;
    ASSERT_TRUE(empty->Create(panel_, wxID_ANY, "", ""));
    EXPECT_EQ(empty->GetSize().x, 0);
}

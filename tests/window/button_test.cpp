#include "window/base/vo_bitmap_button.h"
#include "window/base/vo_bottom_word_button.h"
#include "window/base/vo_word_button.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/uiaction.h>

#include <chrono>
#include <thread>

namespace {

const wxColour kLeft(200, 30, 30);
const wxColour kMiddle(30, 200, 30);
const wxColour kRight(30, 30, 200);
const wxColour kCurrentColour(240, 200, 0);
const wxColour kPressedColour(0, 120, 120);

// Processes events for a while: simulated input needs time to travel
// through the X server and back.
void Settle(int milliseconds = 60) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        wxTheApp->Yield(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// A three-slice image: columns before `left` in one colour, the next
// `middle` columns in another, the rest in a third.
wxBitmap SlicedImage(int width, int height, int left, int middle) {
    wxImage image(width, height);
    for (int x = 0; x < width; ++x) {
        const wxColour& colour = x < left ? kLeft : x < left + middle ? kMiddle : kRight;
        for (int y = 0; y < height; ++y) image.SetRGB(x, y, colour.Red(), colour.Green(), colour.Blue());
    }
    return wxBitmap(image);
}

wxBitmap Plain(int width, int height, const wxColour& colour, unsigned char alpha = 255) {
    wxImage image(width, height);
    image.SetRGB(wxRect(0, 0, width, height), colour.Red(), colour.Green(), colour.Blue());
    image.SetAlpha();
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y) image.SetAlpha(x, y, alpha);
    }
    return wxBitmap(image, 32);
}

wxColour PixelOf(const wxImage& image, int x, int y) {
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

template <class Button>
wxImage Rendered(Button& button, const wxColour& ground = *wxBLACK) {
    wxBitmap bitmap(button.GetSize(), 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(ground));
    dc.Clear();
    button.Render(dc);
    dc.SelectObject(wxNullBitmap);
    return bitmap.ConvertToImage();
}

void Send(wxWindow& window, wxEventType type) {
    wxMouseEvent event(type);
    event.SetEventObject(&window);
    window.GetEventHandler()->ProcessEvent(event);
}

wxFont LabelFont() {
    wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    font.SetPointSize(10);
    return font;
}

// One shown frame per test with a panel that counts the button clicks that
// reach it.
class ButtonTest : public testing::Test {
protected:
    void SetUp() override {
        frame_ = new wxFrame(nullptr, wxID_ANY, "buttons", wxPoint(40, 40), wxSize(400, 240));
        panel_ = new wxPanel(frame_, wxID_ANY, wxPoint(0, 0), wxSize(400, 240));
        panel_->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
            ++clicks_;
            last_click_id_ = event.GetId();
            last_click_object_ = event.GetEventObject();
        });
        frame_->Show();
        Settle(150);
    }

    void TearDown() override {
        frame_->Destroy();
        Settle(20);
    }

    VoWordButton* NewWordButton(wxPoint position, const wxString& label) {
        auto* button = new VoWordButton;
        EXPECT_TRUE(button->Create(panel_, 77, position));
        button->SetBitmaps(SlicedImage(60, 36, 12, 4), 12, 4, wxNullBitmap, wxNullBitmap);
        button->SetTextTop(20);
        button->SetLabelAndFont(label, LabelFont());
        return button;
    }

    wxPoint CentreOnScreen(wxWindow* window) {
        const wxSize size = window->GetSize();
        return window->ClientToScreen(wxPoint(size.x / 2, size.y / 2));
    }

    wxFrame* frame_ = nullptr;
    wxPanel* panel_ = nullptr;
    int clicks_ = 0;
    int last_click_id_ = 0;
    wxObject* last_click_object_ = nullptr;
};

TEST_F(ButtonTest, WordButtonRepeatsTheMiddleSliceAcrossTheLabel) {
    VoWordButton* button = NewWordButton(wxPoint(10, 10), "Start Scan");
    int text_width = 0;
    button->GetTextExtent("Start Scan", &text_width, nullptr);
    ASSERT_GT(text_width, 4);

    // Left 12 and middle 4 of a 60 x 36 image: the right slice is 44 wide,
    // the label starts at 12.
    EXPECT_EQ(button->GetSize(), wxSize(12 + text_width + 44, 36));
    EXPECT_EQ(button->GetBestSize(), button->GetSize());
    EXPECT_EQ(button->GetTextLeft(), 12);
    EXPECT_EQ(button->GetTextTop(), 20);

    const wxImage image = Rendered(*button);
    for (int y : {0, 10, 35}) {
        EXPECT_EQ(PixelOf(image, 0, y), kLeft);
        EXPECT_EQ(PixelOf(image, 11, y), kLeft);
        EXPECT_EQ(PixelOf(image, 12, y), kMiddle);
        EXPECT_EQ(PixelOf(image, 12 + text_width - 1, 10), kMiddle);
        EXPECT_EQ(PixelOf(image, 12 + text_width, y), kRight);
        EXPECT_EQ(PixelOf(image, 12 + text_width + 43, y), kRight);
    }
}

TEST_F(ButtonTest, NewLabelRecomposesAndResizesWithASizeEvent) {
    VoWordButton* button = NewWordButton(wxPoint(10, 10), "Back");
    int size_events = 0;
    button->Bind(wxEVT_SIZE, [&](wxSizeEvent& event) {
        ++size_events;
        event.Skip();
    });
    int text_width = 0;
    button->GetTextExtent("Wiederherstellen", &text_width, nullptr);
    button->SetLabelAndFont("Wiederherstellen", LabelFont());
    EXPECT_EQ(button->GetSize(), wxSize(12 + text_width + 44, 36));
    EXPECT_GE(size_events, 1);
    EXPECT_EQ(button->GetLabel(), "Wiederherstellen");
}

TEST_F(ButtonTest, EmptyLabelGivesTheCapsAlone) {
    VoWordButton* button = NewWordButton(wxPoint(10, 10), wxString());
    EXPECT_EQ(button->GetSize(), wxSize(12 + 44, 36));
}

TEST_F(ButtonTest, WordButtonDrawsTheImageOfItsState) {
    auto* button = new VoWordButton;
    ASSERT_TRUE(button->Create(panel_, wxID_ANY, wxPoint(10, 10)));
    button->SetBitmaps(SlicedImage(60, 36, 12, 4), 12, 4, Plain(60, 36, kCurrentColour),
                       Plain(60, 36, kPressedColour));
    button->SetTextTop(20);
    button->SetLabelAndFont("Recover", LabelFont());
    EXPECT_EQ(button->GetState(), ButtonState::kNormal);
    EXPECT_EQ(PixelOf(Rendered(*button), 2, 2), kLeft);

    Send(*button, wxEVT_ENTER_WINDOW);
    EXPECT_EQ(button->GetState(), ButtonState::kCurrent);
    EXPECT_EQ(PixelOf(Rendered(*button), 2, 2), kCurrentColour);

    Send(*button, wxEVT_LEFT_DOWN);
    EXPECT_EQ(button->GetState(), ButtonState::kPressed);
    EXPECT_EQ(PixelOf(Rendered(*button), 2, 2), kPressedColour);

    Send(*button, wxEVT_LEFT_UP);
    EXPECT_EQ(button->GetState(), ButtonState::kReleased);
    EXPECT_EQ(PixelOf(Rendered(*button), 2, 2), kLeft);
    EXPECT_EQ(clicks_, 1);

    // Disabled: the normal image greyed towards brightness 100, whatever the
    // mouse does.
    button->Disable();
    EXPECT_EQ(button->GetState(), ButtonState::kDisabled);
    const wxColour greyed = PixelOf(Rendered(*button), 2, 2);
    EXPECT_NE(greyed, kLeft);
    EXPECT_LT(greyed.Red(), kLeft.Red());
    EXPECT_GT(greyed.Green(), kLeft.Green());
    EXPECT_LE(greyed.Green(), 100);
    Send(*button, wxEVT_LEAVE_WINDOW);
    EXPECT_EQ(button->GetState(), ButtonState::kDisabled);

    button->Enable();
    EXPECT_EQ(button->GetState(), ButtonState::kNormal);
}

TEST_F(ButtonTest, MissingStateImagesShowTheNormalImage) {
    VoWordButton* button = NewWordButton(wxPoint(10, 10), "Back");
    Send(*button, wxEVT_ENTER_WINDOW);
    EXPECT_EQ(PixelOf(Rendered(*button), 2, 2), kLeft);
    Send(*button, wxEVT_LEFT_DOWN);
    EXPECT_EQ(PixelOf(Rendered(*button), 2, 2), kLeft);
}

TEST_F(ButtonTest, CutBackgroundEndsAtTheBackgroundsEdge) {
    auto* button = new VoWordButton;
    ASSERT_TRUE(button->Create(panel_, wxID_ANY, wxPoint(80, 10)));
    button->SetBitmaps(Plain(60, 36, *wxWHITE, 0), 12, 4, wxNullBitmap, wxNullBitmap);
    button->SetBackground(Plain(100, 50, kLeft), kButtonBackgroundCut);
    button->SetTextTop(20);
    button->SetLabelAndFont("Wide enough", LabelFont());
    ASSERT_GT(button->GetSize().x, 40);

    // Only the 20 columns that lie on the 100-pixel background are drawn.
    wxImage image = Rendered(*button, kRight);
    EXPECT_EQ(PixelOf(image, 0, 2), kLeft);
    EXPECT_EQ(PixelOf(image, 19, 2), kLeft);
    EXPECT_EQ(PixelOf(image, 20, 2), kRight);
    EXPECT_EQ(PixelOf(image, 19, 35), kLeft);

    // Moved, the button cuts its piece again.
    button->Move(0, 30);
    image = Rendered(*button, kRight);
    EXPECT_EQ(PixelOf(image, 30, 2), kLeft);
    EXPECT_EQ(PixelOf(image, 30, 19), kLeft);
    EXPECT_EQ(PixelOf(image, 30, 20), kRight);  // below the background's 50 rows
}

TEST_F(ButtonTest, BottomWordButtonCentresLabelUnderImage) {
    const wxSize image_size(32, 32);
    const int gap = 4;
    for (const char* label : {"Go", "A label wider than the image"}) {
        SCOPED_TRACE(label);
        auto* button = new VoBottomWordButton;
        ASSERT_TRUE(button->Create(panel_, wxID_ANY, wxPoint(10, 10)));
        button->SetBitmaps(Plain(image_size.x, image_size.y, kMiddle), 0, 0, wxNullBitmap,
                           wxNullBitmap);
        button->SetIconTextGap(gap);
        button->SetBackgroundColour(*wxWHITE);
        button->SetLabelAndFont(label, LabelFont());
        int text_width = 0;
        int text_height = 0;
        button->GetTextExtent(label, &text_width, &text_height);

        const int width = std::max(image_size.x, text_width);
        EXPECT_EQ(button->GetSize(), wxSize(width, image_size.y + gap + text_height));
        EXPECT_EQ(button->GetTextTop(), image_size.y + gap);
        EXPECT_EQ(button->GetTextLeft(), text_width <= image_size.x ? (image_size.x - text_width) / 2 : 0);

        const int image_left = (width - image_size.x) / 2;
        const wxImage image = Rendered(*button);
        EXPECT_EQ(PixelOf(image, image_left, 5), kMiddle);
        EXPECT_EQ(PixelOf(image, image_left + image_size.x - 1, 5), kMiddle);
        if (image_left > 0) {
            EXPECT_EQ(PixelOf(image, image_left - 1, 5), *wxWHITE);
        }
        button->Destroy();
    }
}

TEST_F(ButtonTest, BitmapButtonDrawsBackgroundAndStateImages) {
    auto* button = new VoBitmapButton(panel_, 5, wxPoint(10, 10), wxSize(30, 20));
    // Normal image: left half transparent, so the background shows there.
    wxImage normal(30, 20);
    normal.SetRGB(wxRect(0, 0, 30, 20), kLeft.Red(), kLeft.Green(), kLeft.Blue());
    normal.SetAlpha();
    for (int x = 0; x < 30; ++x) {
        for (int y = 0; y < 20; ++y) normal.SetAlpha(x, y, x < 15 ? 0 : 255);
    }
    button->SetNormalBitmap(std::make_unique<wxBitmap>(normal, 32));
    button->SetPressedBitmap(std::make_unique<wxBitmap>(Plain(30, 20, kPressedColour)));
    button->SetBackgroundBitmap(Plain(30, 20, kRight));

    wxImage image = Rendered(*button);
    EXPECT_EQ(PixelOf(image, 2, 2), kRight);
    EXPECT_EQ(PixelOf(image, 20, 2), kLeft);

    // No hover image: the normal image with a red outline.
    Send(*button, wxEVT_ENTER_WINDOW);
    image = Rendered(*button);
    EXPECT_EQ(PixelOf(image, 20, 10), kLeft);
    EXPECT_EQ(PixelOf(image, 0, 10), *wxRED);

    Send(*button, wxEVT_LEFT_DOWN);
    EXPECT_EQ(PixelOf(Rendered(*button), 2, 2), kPressedColour);

    // Without a background image the background colour fills the button.
    button->SetBackgroundColour(kMiddle);
    button->Disable();
    image = Rendered(*button);
    EXPECT_EQ(PixelOf(image, 2, 2), kMiddle);
    EXPECT_EQ(PixelOf(image, 20, 2), kLeft);  // disabled looks normal
    Send(*button, wxEVT_LEAVE_WINDOW);
    EXPECT_EQ(button->GetState(), ButtonState::kDisabled);
}

// The mouse, simulated through the X server.
class ButtonInputTest : public ButtonTest {
protected:
    void Click(wxWindow* button) {
        wxUIActionSimulator mouse;
        mouse.MouseMove(CentreOnScreen(button));
        Settle();
        mouse.MouseClick();
        Settle();
    }
};

TEST_F(ButtonInputTest, OneClickRaisesOneButtonEventPerButtonKind) {
    VoWordButton* word = NewWordButton(wxPoint(10, 10), "Start Scan");
    auto* bitmap = new VoBitmapButton(panel_, 78, wxPoint(10, 100), wxSize(30, 30));
    bitmap->SetNormalBitmap(std::make_unique<wxBitmap>(Plain(30, 30, kLeft)));
    Settle();

    Click(word);
    EXPECT_EQ(clicks_, 1);
    EXPECT_EQ(last_click_id_, 77);
    EXPECT_EQ(last_click_object_, word);
    EXPECT_EQ(word->GetState(), ButtonState::kReleased);

    Click(bitmap);
    EXPECT_EQ(clicks_, 2);
    EXPECT_EQ(last_click_id_, 78);
    EXPECT_EQ(last_click_object_, bitmap);
}

TEST_F(ButtonInputTest, PressLeaveReturnReleaseRaisesNoClick) {
    VoWordButton* button = NewWordButton(wxPoint(10, 10), "Start Scan");
    Settle();
    wxUIActionSimulator mouse;
    mouse.MouseMove(CentreOnScreen(button));
    Settle();
    EXPECT_EQ(button->GetState(), ButtonState::kCurrent);
    mouse.MouseDown();
    Settle();
    EXPECT_EQ(button->GetState(), ButtonState::kPressed);
    mouse.MouseMove(CentreOnScreen(button) + wxPoint(0, 120));
    Settle();
    EXPECT_EQ(button->GetState(), ButtonState::kLeft);
    mouse.MouseMove(CentreOnScreen(button));
    Settle();
    EXPECT_EQ(button->GetState(), ButtonState::kCurrent);
    mouse.MouseUp();
    Settle();
    EXPECT_EQ(clicks_, 0);
    EXPECT_EQ(button->GetState(), ButtonState::kCurrent);
}

TEST_F(ButtonInputTest, ReleaseOutsideRaisesNoClick) {
    VoWordButton* button = NewWordButton(wxPoint(10, 10), "Start Scan");
    Settle();
    wxUIActionSimulator mouse;
    mouse.MouseMove(CentreOnScreen(button));
    Settle();
    mouse.MouseDown();
    Settle();
    mouse.MouseMove(CentreOnScreen(button) + wxPoint(0, 120));
    Settle();
    mouse.MouseUp();
    Settle();
    EXPECT_EQ(clicks_, 0);
}

using ButtonDeathTest = ButtonTest;

TEST_F(ButtonDeathTest, PackagingErrorsStopWithConditionFileAndLine) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            VoWordButton button;
            button.Create(panel_, wxID_ANY, wxPoint(0, 0));
            button.SetBitmaps(wxNullBitmap, 12, 4, wxNullBitmap, wxNullBitmap);
        },
        "vo_word_button\\.cpp:[0-9]+: assertion failed: normal\\.IsOk\\(\\)");
    EXPECT_DEATH(
        {
            VoWordButton button;
            button.Create(panel_, wxID_ANY, wxPoint(0, 0));
            button.SetLabelAndFont("Back", LabelFont());
        },
        "vo_word_button\\.cpp:[0-9]+: assertion failed: normal_bitmap_\\[0\\]\\.IsOk\\(\\)");
    EXPECT_DEATH(
        {
            VoBottomWordButton button;
            button.Create(panel_, wxID_ANY, wxPoint(0, 0));
            button.SetBitmaps(wxNullBitmap, 0, 0, wxNullBitmap, wxNullBitmap);
        },
        "vo_bottom_word_button\\.cpp:[0-9]+: assertion failed: normal\\.IsOk\\(\\)");
    // A middle slice that cannot be cut (width 0) is a broken theme too.
    EXPECT_DEATH(
        {
            VoWordButton button;
            button.Create(panel_, wxID_ANY, wxPoint(0, 0));
            button.SetBitmaps(SlicedImage(60, 36, 12, 4), 12, 0, wxNullBitmap, wxNullBitmap);
            button.SetLabelAndFont("Back", LabelFont());
        },
        "assertion failed: dest_center\\.IsOk\\(\\)");
}

}  // namespace

// Emoji in messages and in the pages' grids come out in colour: the drawing
// must leave font fallback to the system (a colour emoji font, when one is
// installed) and keep the glyphs' own colours.
#include "window/base/ri_grid.h"
#include "window/content/page_controls.h"
#include "window/content/vo_kind_message_window.h"

#include "gui_test_helpers.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/fontenum.h>
#include <wx/frame.h>
#include <wx/image.h>

#include <algorithm>
#include <memory>

namespace {

const char kColourEmojiFont[] = "Noto Color Emoji";

// Pixels far from any grey. Text is black, the bubbles and the grid are
// pale, nearly grey tints; only a colour glyph has saturated pixels.
int ColouredPixels(const wxImage& image) {
    int count = 0;
    for (int y = 0; y < image.GetHeight(); ++y) {
        for (int x = 0; x < image.GetWidth(); ++x) {
            const int r = image.GetRed(x, y);
            const int g = image.GetGreen(x, y);
            const int b = image.GetBlue(x, y);
            if (std::max({r, g, b}) - std::min({r, g, b}) > 120) ++count;
        }
    }
    return count;
}

class EmojiColourTest : public testing::Test {
public:
    void SetUp() override {
        if (!wxFontEnumerator::IsValidFacename(kColourEmojiFont))
            GTEST_SKIP() << kColourEmojiFont << " is not installed";
        frame_ = new wxFrame(nullptr, wxID_ANY, "emoji", wxDefaultPosition, wxSize(500, 460));
    }
    void TearDown() override {
        if (frame_) frame_->Destroy();
    }

    // One message bubble, drawn as the conversation view paints it.
    wxImage PaintedMessage(const wxString& text) {
        auto* view = new VoKindMessageWindow(frame_, wxID_ANY, wxPoint(0, 0), wxSize(462, 420));
        Sms conversation;
        auto message = std::make_unique<Message>();
        message->text = text;
        message->date = "2023-06-13 10:02:00";
        conversation.messages.push_back(std::move(message));
        view->ShowConversation(&conversation);
        wxBitmap bitmap(462, 120, 24);
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            view->PaintRows(dc, 0, 120);
        }
        view->Destroy();
        return bitmap.ConvertToImage();
    }

    // One cell of a page's list grid, drawn by its renderer.
    wxImage DrawnCell(const wxString& text) {
        auto* grid = new RiGrid;
        grid->Create(frame_, wxID_ANY, wxPoint(0, 0), wxSize(400, 200));
        SetUpListGrid(grid, 9);
        grid->AppendCols(1);
        grid->AppendRows(1);
        grid->SetCellValue(0, 0, text);
        wxBitmap bitmap(200, 36, 24);
        {
            wxMemoryDC dc(bitmap);
            wxGridCellAttr* attr = grid->GetOrCreateCellAttr(0, 0);
            wxGridCellRenderer* renderer = grid->GetCellRenderer(0, 0);
            renderer->Draw(*grid, *attr, dc, wxRect(0, 0, 200, 36), 0, 0, false);
            renderer->DecRef();
            attr->DecRef();
        }
        grid->Destroy();
        return bitmap.ConvertToImage();
    }

    wxFrame* frame_ = nullptr;
};

}  // namespace

TEST_F(EmojiColourTest, MessagesAndGridCellsDrawEmojiInColour) {
    struct Case {
        const char* where;
        wxImage (EmojiColourTest::*draw)(const wxString&);
    } cases[] = {
        {"message", &EmojiColourTest::PaintedMessage},
        {"grid cell", &EmojiColourTest::DrawnCell},
    };
    // Emoji a monochrome font also has (the face) and ones it lacks (the
    // cake, the joined technologist, the flag): all must come in colour.
    const wxString emoji = wxString::FromUTF8(
        "Happy birthday \xF0\x9F\x98\x80 \xF0\x9F\x8E\x82 "
        "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB \xF0\x9F\x87\xAB\xF0\x9F\x87\xB7");
    for (const Case& c : cases) {
        EXPECT_EQ(ColouredPixels((this->*c.draw)("Happy birthday")), 0) << c.where;
        EXPECT_GT(ColouredPixels((this->*c.draw)(emoji)), 100) << c.where;
    }
}

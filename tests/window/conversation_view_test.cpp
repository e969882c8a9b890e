/*
 * Checks how the conversation view turns messages into MessageShow entries and paints them.
 * ShowConversation lays out each message as a bubble with a position, a top, a center and a bottom
 * image, and wrapped text lines; the tests compare those numbers with constants and with text
 * measured in the view's font. RenderConversationRows paints chosen rows off screen, and FirstInk
 * and OpaqueColumns read the pixels to find where text and bubble bodies land. Scrolling and wheel
 * events are sent to check the virtual size and the scroll steps, and BubblesIn must select
 * exactly the bubbles meeting a span of rows, as a partial paint must match a full one.
 */
#include "window/content/vo_kind_message_window.h"

#include "conversation_render.h"
#include "gui_test_helpers.h"

#include <gtest/gtest.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/tokenzr.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

struct Said {
    std::uint64_t type;  // 0 received, else sent
    wxString text;
};

// Each message is dated one minute after the one before. The minute counts up from zero and wraps
// after 59, so the 61st message gets minute 00 again.
std::unique_ptr<Sms> Conversation(const std::vector<Said>& messages) {
    auto conversation = std::make_unique<Sms>();
    conversation->phone = "+15550100";
    int minute = 0;
    for (const Said& said : messages) {
        auto message = std::make_unique<Message>();
        message->type = said.type;
        message->text = said.text;
        message->date = wxString::Format("2023-04-05 10:%02d:00", minute++ % 60);
        conversation->messages.push_back(std::move(message));
    }
    return conversation;
}

// The first row below a bubble: the bottom piece's top plus its height.
int BubbleEnd(const MessageShow& show) { return show.bottom_top + show.bottom_image->GetHeight(); }

// The columns of a bubble image's first row that are not transparent.
std::pair<int, int> OpaqueColumns(const wxBitmap& bitmap) {
    // An image without alpha counts every column as opaque, giving (0, width - 1). With alpha, a
    // column counts when its alpha on row 0 is above 128, and (-1, -1) means no column qualifies.
    const wxImage image = bitmap.ConvertToImage();
    int first = -1;
    int last = -1;
    for (int x = 0; x < image.GetWidth(); ++x) {
        if (!image.HasAlpha() || image.GetAlpha(x, 0) > 128) {
            if (first < 0) first = x;
            last = x;
        }
    }
    return {first, last};
}

// The top left corner of the dark (text) pixels inside a rectangle; (-1, -1)
// when there are none.
wxPoint FirstInk(const wxImage& image, const wxRect& area) {
    // x and y are minimised separately, so the corner need not be a dark pixel itself.
    wxPoint corner(-1, -1);
    for (int y = area.GetTop(); y <= area.GetBottom(); ++y) {
        for (int x = area.GetLeft(); x <= area.GetRight(); ++x) {
            const int light = image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y);
            // A pixel is ink when its channel sum is below 330, an average under 110.
            if (light >= 3 * 110) continue;
            if (corner.x < 0 || x < corner.x) corner.x = x;
            if (corner.y < 0 || y < corner.y) corner.y = y;
        }
    }
    return corner;
}

// No backup or task starter is set here, since these tests use text only.
class ConversationViewTest : public testing::Test {
protected:
    void SetUp() override {
        frame_ = new wxFrame(nullptr, wxID_ANY, "conversation", wxDefaultPosition, wxSize(500, 460));
        view_ = new VoKindMessageWindow(frame_, wxID_ANY, wxPoint(0, 0), wxSize(462, 420));
    }
    void TearDown() override { frame_->Destroy(); }

    // Measures with the view's font on a client DC, so the widths can be compared directly with
    // GetWrapWidth.
    wxSize Extent(const wxString& text) {
        wxClientDC dc(view_);
        dc.SetFont(view_->GetFont());
        return dc.GetTextExtent(text);
    }
    int Width(const wxString& text) { return Extent(text).GetWidth(); }

    // The view's rows top..top + height as the paint handler draws them.
    wxImage Render(int top, int height) { return RenderConversationRows(*view_, top, height); }

    wxFrame* frame_ = nullptr;
    VoKindMessageWindow* view_ = nullptr;
};

// An incoming bubble sits at x = 2 with its text 22 further in. An outgoing bubble sits at x = 120
// with its text 10 in, 20 rows below the end of the first, and uses different images.
TEST_F(ConversationViewTest, PlacesIncomingAndOutgoingBubbles) {
    const auto conversation = Conversation({{0, "See you at eight"}, {1, "Fine"}});
    view_->ShowConversation(conversation.get());
    const auto& shows = view_->GetShows();
    ASSERT_EQ(shows.size(), 2u);

    const MessageShow& in = *shows[0];
    EXPECT_EQ(in.outgoing, 0);
    EXPECT_EQ(in.left, 2);
    EXPECT_EQ(in.top, 20);
    EXPECT_EQ(in.text_left, 22);
    EXPECT_EQ(in.date, "2023-04-05 10:00:00");
    EXPECT_EQ(in.center_top, in.top + in.top_image->GetHeight());
    // The middle piece is 10 rows plus, for each line, its height and 6 rows of spacing.
    EXPECT_EQ(in.center_height, 10 + (in.line_height + 6));
    EXPECT_EQ(in.bottom_top, in.center_top + in.center_height);
    EXPECT_EQ(in.center_left, 2);
    EXPECT_EQ(in.bottom_left, 2);
    ASSERT_EQ(in.lines.size(), 1u);
    EXPECT_EQ(in.lines[0], "See you at eight");

    const MessageShow& out = *shows[1];
    EXPECT_NE(out.outgoing, 0);
    EXPECT_EQ(out.left, 120);
    EXPECT_EQ(out.text_left, 10);
    EXPECT_EQ(out.top, BubbleEnd(in) + 20);
    EXPECT_NE(out.top_image, in.top_image);
    EXPECT_NE(out.center_image, in.center_image);
    EXPECT_NE(out.bottom_image, in.bottom_image);

    // Where the paint puts the texts: the date two rows into the top piece,
    // at the bubble's text column, and the line below it.
    const wxImage painted = Render(0, 200);
    const int text_height = in.line_height;
    const wxPoint date = FirstInk(painted, wxRect(0, in.top, 120, in.top_image->GetHeight()));
    // The text column is at 2 + 22 = 24, and up to 3 pixels are allowed for the glyph's side
    // bearing.
    EXPECT_GE(date.x, 24);
    EXPECT_LE(date.x, 27);
    // The date starts two rows into the top piece: 20 + 2 = 22.
    EXPECT_GE(date.y, 22);
    EXPECT_LT(date.y, 22 + text_height);
    const int line_top = in.center_top + 10;
    // The search starts 6 rows above the line's top, so text drawn too high would give line.y
    // below line_top.
    const wxPoint line = FirstInk(painted, wxRect(0, line_top - 6, 120, text_height + 6));
    EXPECT_GE(line.x, 24);
    EXPECT_LE(line.x, 27);
    EXPECT_GE(line.y, line_top);
    const int out_line_top = out.center_top + 10;
    const wxPoint out_line = FirstInk(painted, wxRect(0, out_line_top - 6, 462, text_height + 6));
    // The outgoing text column is at 120 + 10 = 130, with the same 3 pixels of bearing.
    EXPECT_GE(out_line.x, 130);
    EXPECT_LE(out_line.x, 133);
}

TEST_F(ConversationViewTest, MiddlePartGrowsWithTheLines) {
    // Lines break at "\n", "\r\n" and a lone "\r", so both messages get three lines. An empty
    // message still gets one.
    const auto conversation = Conversation({{0, "one\ntwo\nthree"}, {1, "a\r\nb\rc"}, {0, ""}});
    view_->ShowConversation(conversation.get());
    const auto& shows = view_->GetShows();
    ASSERT_EQ(shows.size(), 3u);
    for (int i : {0, 1}) {
        const MessageShow& show = *shows[i];
        ASSERT_EQ(show.lines.size(), 3u) << i;
        // The height of one line, not of the three.
        EXPECT_EQ(show.line_height, Extent("one two three").GetHeight()) << i;
        EXPECT_EQ(show.center_height, 10 + 3 * (show.line_height + 6)) << i;
    }
    EXPECT_EQ(shows[1]->lines[1], "b");
    // An empty message still has a line of the font's height.
    EXPECT_EQ(shows[2]->lines.size(), 1u);
    EXPECT_EQ(shows[2]->line_height, shows[0]->line_height);
}

TEST_F(ConversationViewTest, AnyNonZeroTypeIsOutgoing) {
    // 1 << 32 has all of its low 32 bits clear, so this checks that the full 64-bit type is
    // compared with zero.
    const auto conversation = Conversation({{std::uint64_t{1} << 32, "sent"}, {7, "sent"}});
    view_->ShowConversation(conversation.get());
    for (const auto& show : view_->GetShows()) {
        EXPECT_NE(show->outgoing, 0);
        EXPECT_EQ(show->left, 120);
    }
}

TEST_F(ConversationViewTest, EveryBubbleCanBeScrolledIntoView) {
    std::vector<Said> said;
    // The messages alternate between received and sent, with i * 9 letters each (0, 9, 18 and so
    // on).
    for (int i = 0; i < 20; ++i) said.push_back({static_cast<std::uint64_t>(i % 2), wxString('w', i * 9)});
    const auto conversation = Conversation(said);
    ShowAndWait(frame_);
    view_->ShowConversation(conversation.get());
    const auto& shows = view_->GetShows();
    ASSERT_EQ(shows.size(), 20u);

    int total = 0;
    // Each bubble contributes its height plus the 20-row gap.
    for (const auto& show : shows) total += BubbleEnd(*show) - show->top + 20;
    EXPECT_EQ(view_->GetVirtualSize().GetHeight(), total + 100);

    // Scrolling past the end stops at the last position, and the last bubble must then be fully
    // visible.
    view_->Scroll(0, total + 1000);  // as far down as it goes
    YieldFor(50);
    const int seen_bottom = view_->GetViewStart().y + view_->GetClientSize().GetHeight();
    EXPECT_GE(seen_bottom, BubbleEnd(*shows.back()));
    EXPECT_GT(view_->GetViewStart().y, 0);
}

TEST_F(ConversationViewTest, AWheelNotchScrollsThreeLinesOfText) {
    std::vector<Said> said;
    for (int i = 0; i < 40; ++i) said.push_back({static_cast<std::uint64_t>(i % 2), wxString('w', 200)});
    const auto conversation = Conversation(said);
    ShowAndWait(frame_);
    view_->ShowConversation(conversation.get());
    view_->Scroll(0, 0);
    // The view start is compared in multiples of this step.
    const int line = view_->GetWheelLineStep();
    EXPECT_GE(line, Extent("Wy").GetHeight());

    // Each step: the wheel's rotation (negative: towards the user, down) and
    // where the view then starts, in lines.
    const struct {
        int rotation;
        int start_lines;
    } steps[] = {
        {-120, 3}, {-120, 6}, {120, 3},
        {-60, 3}, {-60, 6},   // two halves of a notch make one
        {240, 0}, {120, 0},   // not above the first message
    };
    for (const auto& step : steps) {
        wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
        wheel.SetEventObject(view_);
        wheel.m_wheelAxis = wxMOUSE_WHEEL_VERTICAL;
        wheel.m_wheelRotation = step.rotation;
        wheel.m_wheelDelta = 120;
        wheel.m_linesPerAction = 3;
        view_->GetEventHandler()->ProcessEvent(wheel);
        YieldFor(10);
        EXPECT_EQ(view_->GetViewStart().y, step.start_lines * line) << step.rotation;
    }
}

TEST_F(ConversationViewTest, ASecondConversationReplacesTheFirstAndClearEmpties) {
    const auto first = Conversation({{0, "a"}, {1, "b"}, {0, "c"}});
    const auto second = Conversation({{1, "x"}, {1, "y"}});
    view_->ShowConversation(first.get());
    view_->ShowConversation(second.get());
    const auto& shows = view_->GetShows();
    ASSERT_EQ(shows.size(), 2u);
    // The second conversation is laid out from the top again, at 20 rows, not after the first
    // one's bubbles.
    EXPECT_EQ(shows[0]->top, 20);
    EXPECT_EQ(shows[0]->lines[0], "x");
    EXPECT_EQ(shows[1]->lines[0], "y");

    view_->Clear();
    EXPECT_TRUE(view_->GetShows().empty());
    const auto range = view_->BubblesIn(0, 1 << 30);
    // Over any range of rows, an empty view gives an empty index range.
    EXPECT_EQ(range.first, range.second);
    // Nothing is drawn: the rendered rows stay white.
    EXPECT_EQ(FirstInk(Render(0, 120), wxRect(0, 0, 462, 120)), wxPoint(-1, -1));

    view_->ShowConversation(first.get());
    // After Clear, a new show starts from the top again.
    EXPECT_EQ(view_->GetShows().front()->top, 20);
}

TEST_F(ConversationViewTest, WrapsAtTheHiddenControlsWidthInsideTheBubble) {
    // 90 letters without a space are wider than the wrap width, so the word must be split across
    // lines.
    const wxString long_word(wxUniChar('x'), 90);
    const wxString text = "Can we move the different office meeting to Thursday afternoon instead? " + long_word +
                          " Otherwise Friday works too, any time after lunch.";
    const auto conversation = Conversation({{0, text}, {1, text}});
    view_->ShowConversation(conversation.get());
    const int wrap_width = view_->GetWrapWidth();
    EXPECT_GT(wrap_width, 150);
    EXPECT_LE(wrap_width, 180);

    for (const auto& show : view_->GetShows()) {
        const wxArrayString& lines = show->lines;
        ASSERT_GT(lines.size(), 4u);
        // The text stays inside the opaque part of the bubble, with room.
        const std::pair<int, int> body = OpaqueColumns(*show->center_image);
        EXPECT_GE(show->text_left, body.first + 8);
        // The wrap column must keep at least 8 pixels from both opaque edges of the center image.
        EXPECT_LE(show->text_left + wrap_width, body.second - 8);

        wxString joined;
        int pieces_of_long_word = 0;
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_LE(Width(lines[i]), wrap_width) << lines[i];
            joined += lines[i];
            if (lines[i].find_first_not_of('x') == wxString::npos) ++pieces_of_long_word;
            // A line ends where the next word would no longer fit.
            if (i + 1 < lines.size()) {
                // For a line that is one piece of the long word there is no space, so the whole
                // line counts as the next word.
                const wxString next_word = lines[i + 1].BeforeFirst(' ');
                // The wrapping is greedy: adding a space and the next word would overflow the
                // line.
                EXPECT_GT(Width(lines[i] + " " + next_word), wrap_width) << lines[i];
            }
        }
        EXPECT_GE(pieces_of_long_word, 2);
        wxString compact = text;
        compact.Replace(" ", "");
        joined.Replace(" ", "");
        // With spaces removed, the joined lines equal the text, so wrapping neither drops nor adds
        // characters.
        EXPECT_EQ(joined, compact);
    }
}

TEST_F(ConversationViewTest, LaysOutAndPaintsAHundredKilobyteMessage) {
    wxString text;
    for (int i = 0; text.length() < 100 * 1024; ++i) {
        // Words cycle through the letters and are 1 to 13 letters long, from 1 + (i * 7) % 13.
        // After every 97th word, a 60-letter word follows.
        text += wxString(wxUniChar('a' + i % 26), 1 + (i * 7) % 13);
        text += (i % 97 == 96) ? wxString(wxUniChar('z'), 60) + " " : wxString(" ");
    }
    const auto conversation = Conversation({{0, "before"}, {1, text}, {0, "after"}});
    view_->ShowConversation(conversation.get());
    const auto& shows = view_->GetShows();
    ASSERT_EQ(shows.size(), 3u);
    const MessageShow& big = *shows[1];
    ASSERT_GT(big.lines.size(), 1000u);
    // The same height rule holds for a message of more than a thousand lines.
    EXPECT_EQ(big.center_height,
              10 + static_cast<int>(big.lines.size()) * (big.line_height + 6));
    EXPECT_EQ(shows[2]->top, BubbleEnd(big) + 20);

    size_t characters = 0;
    const int wrap_width = view_->GetWrapWidth();
    for (const wxString& line : big.lines) {
        characters += line.length() - line.Freq(' ');
        EXPECT_LE(Width(line), wrap_width);
    }
    // Non-space characters are counted on both sides, because spaces at the breaks are not kept in
    // the lines.
    EXPECT_EQ(characters, text.length() - text.Freq(' '));

    // A window's worth of rows from the middle of the message is painted:
    // text in the bubble's text column only.
    const int middle = big.center_top + big.center_height / 2;
    const wxImage painted = Render(middle, 420);
    const wxPoint ink = FirstInk(painted, wxRect(0, 0, 462, 420));
    // The big message is sent, so its text column starts at 130 and only that column may hold ink.
    EXPECT_GE(ink.x, 130);
    EXPECT_LE(ink.x, 133);
}

// Painting only some rows leaves out bubbles, tiles and lines outside them:
// whatever lies inside must come out as a paint of everything draws it.
TEST_F(ConversationViewTest, PaintingSomeRowsDrawsThemAsAFullPaintDoes) {
    // 120 words are enough for the second bubble to wrap over many lines.
    wxString long_text;
    for (int i = 0; i < 120; ++i) long_text += wxString::Format("word%d ", i);
    const auto conversation =
        Conversation({{0, "first"}, {1, long_text}, {0, "one\ntwo\nthree\nfour"}, {1, "last"}});
    view_->ShowConversation(conversation.get());
    const int height = BubbleEnd(*view_->GetShows().back()) + 20;
    const wxImage full = Render(0, height);

    std::vector<int> tops;
    for (const auto& show : view_->GetShows()) {
        // For each bubble, the rows tried are its top, the row above its middle piece, 13 rows
        // into the middle, 3 rows above the bottom piece, and its last row.
        for (int y : {show->top, show->center_top - 1, show->center_top + 13, show->bottom_top - 3,
                      BubbleEnd(*show) - 1}) {
            tops.push_back(y);
        }
    }
    for (int top : tops) {
        for (int rows : {1, 7, 40}) {
            // Strips that would reach past the full render are skipped.
            if (top + rows > height) continue;
            const wxImage part = Render(top, rows);
            const wxImage expected = full.GetSubImage(wxRect(0, top, 462, rows));
            // wxImage data is 3 bytes per pixel with no padding, so 462 * 3 * rows bytes is the
            // whole strip.
            EXPECT_EQ(0, memcmp(part.GetData(), expected.GetData(), 462 * 3 * rows))
                << "rows " << top << " to " << top + rows;
        }
    }
}

TEST_F(ConversationViewTest, SelectsExactlyTheBubblesThatMeetTheRows) {
    std::vector<Said> said;
    // Every third message (i % 3 == 0) is sent, and the lengths (i * 37) % 400 vary, from empty at
    // i = 0 up to 399 letters.
    for (int i = 0; i < 40; ++i) said.push_back({static_cast<std::uint64_t>(i % 3 == 0), wxString('m', (i * 37) % 400)});
    const auto conversation = Conversation(said);
    view_->ShowConversation(conversation.get());
    const auto& shows = view_->GetShows();

    std::vector<int> edges = {-50, 0, 1};
    for (const auto& show : shows) {
        // Tries rows one before, at and after each bubble's top and end, so that off-by-one
        // mistakes at the edges show up.
        for (int y : {show->top - 1, show->top, show->top + 1, BubbleEnd(*show) - 1, BubbleEnd(*show),
                      BubbleEnd(*show) + 1}) {
            edges.push_back(y);
        }
    }
    edges.push_back(BubbleEnd(*shows.back()) + 500);
    for (int top : edges) {
        for (int height : {0, 1, 5, 20, 421, 5000}) {
            const int bottom = top + height;
            std::set<size_t> expected;
            for (size_t i = 0; i < shows.size(); ++i) {
                // A bubble meets the rows [top, bottom) when it starts before bottom and ends
                // after top. A height of 0 therefore selects nothing.
                if (shows[i]->top < bottom && BubbleEnd(*shows[i]) > top) expected.insert(i);
            }
            const auto range = view_->BubblesIn(top, bottom);
            std::set<size_t> selected;
            // BubblesIn returns a half-open range of show indexes, from first up to but not
            // including second.
            for (size_t i = range.first; i < range.second; ++i) selected.insert(i);
            EXPECT_EQ(selected, expected) << top << ".." << bottom;
        }
    }
}

}  // namespace

#include "window/content/drawn_text_wrapper.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/settings.h>

namespace {

bool IsBlank(wxUniChar c) { return c == ' ' || c == '\t'; }

class DrawnTextWrapperTest : public testing::Test {
protected:
    DrawnTextWrapperTest() : bitmap_(16, 16), dc_(bitmap_) {
        dc_.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    }
    int Width(const wxString& text) { return dc_.GetTextExtent(text).GetWidth(); }

    wxBitmap bitmap_;
    wxMemoryDC dc_;
};

// Ligatures, accents made of two characters, emoji sequences and
// right-to-left scripts are where the toolkit's own widths go wrong.
TEST_F(DrawnTextWrapperTest, WordAndBlankEndsAreWhereTheTextIsDrawn) {
    const char* texts[] = {
        "plain words only here",
        "the first office coffee was fine, different traffic",
        "caf\xC3\xA9 vs cafe\xCC\x81 na\xC3\xAFve nai\xCC\x88ve ok",
        "family \xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7 and "
        "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD thumbs",
        "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D \xD7\x96\xD7\x94 "
        "\xD7\x98\xD7\xA7\xD7\xA1\xD7\x98 long",
        "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 \xD8\xA8\xD8\xA7\xD9\x84\xD8\xB9\xD8\xA7\xD9\x84"
        "\xD9\x85 mixed \xD8\xB3\xD9\x84\xD8\xA7\xD9\x85",
        "tab\tseparated  double  blanks",
    };
    DrawnTextWrapper wrapper(dc_, 177);
    for (const char* utf8 : texts) {
        const wxString text = wxString::FromUTF8(utf8);
        const wxArrayInt widths = wrapper.PartialExtents(text);
        ASSERT_EQ(widths.size(), text.length()) << utf8;
        for (size_t i = 0; i < text.length(); ++i) {
            const bool boundary = i + 1 == text.length() || IsBlank(text[i]) != IsBlank(text[i + 1]);
            if (!boundary) continue;
            // Word by word, each rounded to whole pixels.
            EXPECT_NEAR(widths[i], Width(text.Left(i + 1)), 2) << utf8 << " at " << i;
        }
        for (size_t i = 1; i < widths.size(); ++i) EXPECT_GE(widths[i], widths[i - 1]) << utf8;
    }
}

TEST_F(DrawnTextWrapperTest, WordsWiderThanALineHaveEveryCharacterMeasured) {
    const wxString words[] = {
        wxString("https://www.example.com/effort/official/affiliate?fluff=1&offer=ffff"),
        wxString::FromUTF8("\xD8\xA7\xD9\x84\xD9\x85\xD8\xB3\xD8\xAA\xD8\xB4\xD9\x81\xD9\x8A"
                           "\xD8\xA7\xD8\xAA\xD8\xA7\xD9\x84\xD9\x85\xD8\xB3\xD8\xAA\xD8\xB4"
                           "\xD9\x81\xD9\x8A\xD8\xA7\xD8\xAA"),
        wxString(wxUniChar(0x6F22), 40),  // no blanks in a Chinese sentence
    };
    DrawnTextWrapper wrapper(dc_, 60);
    for (const wxString& word : words) {
        ASSERT_GT(Width(word), 60);
        const wxArrayInt widths = wrapper.PartialExtents("a " + word);
        ASSERT_EQ(widths.size(), word.length() + 2);
        for (size_t i = 0; i < word.length(); ++i) {
            // Inside a ligature the toolkit splits the width between the
            // characters, so a prefix ending there can differ a little.
            EXPECT_NEAR(widths[i + 2] - widths[1], Width(word.Left(i + 1)), 4)
                << word << " at " << i;
        }
    }
}

// A line is as tall as the tallest font its text needs, and never counts
// its line breaks.
TEST_F(DrawnTextWrapperTest, LineHeightIsThatOfTheTextOnOneLine) {
    const char* texts[] = {
        "", "ok", "Plain ASCII with (brackets) and _under_ {braces} | pipes",
        "two\nlines", "windows\r\nbreaks", "tab\tinside",
        "emoji \xF0\x9F\x98\x80", "\xE6\xBC\xA2\xE5\xAD\x97 kanji",
        "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D hebrew",
    };
    DrawnTextWrapper wrapper(dc_, 177);
    for (const char* utf8 : texts) {
        wxString one_line = wxString::FromUTF8(utf8);
        one_line.Replace("\r\n", " ");
        one_line.Replace("\n", " ");
        if (one_line.empty()) one_line = "x";
        EXPECT_EQ(wrapper.Wrap(wxString::FromUTF8(utf8)).line_height, dc_.GetTextExtent(one_line).GetHeight())
            << utf8;
    }
}

TEST_F(DrawnTextWrapperTest, ShortTextsStayOnOneLineAndLongOnesFit) {
    DrawnTextWrapper wrapper(dc_, 120);
    const char* texts[] = {"OK", "WWWWWWWW", "On my way", "mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm",
                           "see you \xF0\x9F\x91\x8D at the office, fine", "a\r\nb\rc"};
    for (const char* utf8 : texts) {
        const wxString text = wxString::FromUTF8(utf8);
        const WrappedText wrapped = wrapper.Wrap(text);
        for (const wxString& line : wrapped.lines) EXPECT_LE(Width(line), 120) << utf8;
        if (Width(text) <= 120 && text.find_first_of("\r\n") == wxString::npos) {
            EXPECT_EQ(wrapped.lines.size(), 1u) << utf8;
        }
    }
    EXPECT_EQ(wrapper.Wrap("a\r\nb\rc").lines.size(), 3u);
}

}  // namespace

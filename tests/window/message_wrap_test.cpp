#include "window/content/message_wrap.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Every character 10 pixels wide.
wxArrayInt Monospace(const wxString& text) {
    wxArrayInt widths;
    for (size_t i = 0; i < text.length(); ++i) widths.Add(static_cast<int>(i + 1) * 10);
    return widths;
}

std::vector<std::string> Wrap(const wxString& text, int width) {
    std::vector<std::string> out;
    for (const wxString& line : WrapText(text, width, &Monospace)) out.push_back(line.utf8_string());
    return out;
}

}  // namespace

TEST(MessageWrapTest, BreaksBetweenWordsAndInsideWordsTooLong) {
    struct Case {
        const char* text;
        int width;
        std::vector<std::string> lines;
    } cases[] = {
        {"", 100, {""}},
        {"hello", 100, {"hello"}},
        {"exactly ten", 100, {"exactly", "ten"}},
        {"0123456789", 100, {"0123456789"}},
        {"see you at the station", 100, {"see you at", "the", "station"}},
        {"abcdefghijklmnopqrstuvwxyz", 100, {"abcdefghij", "klmnopqrst", "uvwxyz"}},
        {"a abcdefghijklmn", 100, {"a", "abcdefghij", "klmn"}},
        {"line one\nline two", 100, {"line one", "line two"}},
        {"para\n\nafter gap", 100, {"para", "", "after gap"}},
        {"windows\r\nbreaks", 100, {"windows", "breaks"}},
        {"spaces     between", 100, {"spaces", "between"}},
        {"trailing\n", 100, {"trailing", ""}},
        {"wide", 5, {"w", "i", "d", "e"}},  // narrower than one character
    };
    for (const Case& c : cases) EXPECT_EQ(Wrap(c.text, c.width), c.lines) << c.text;
}

TEST(MessageWrapTest, ALongMessageKeepsEveryCharacter) {
    wxString text;
    for (int i = 0; i < 20000; ++i) text += (i % 7 == 6) ? wxString(" ") : wxString("x");
    const wxArrayString lines = WrapText(text, 180, &Monospace);
    size_t characters = 0;
    for (const wxString& line : lines) {
        EXPECT_LE(line.length() * 10, 180u);
        characters += line.length() - line.Freq(' ');
    }
    // Every non-blank character is on some line.
    EXPECT_EQ(characters, text.length() - text.Freq(' '));
}

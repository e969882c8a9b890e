#include "window/base/face_file.h"

#include <gtest/gtest.h>
#include <wx/filename.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

// Writes a face file into a temporary file that is removed afterwards. The
// map is process-wide, so every test uses a root element of its own.
class FaceFileTest : public testing::Test {
protected:
    void TearDown() override {
        if (!path_.empty()) std::remove(path_.utf8_str().data());
    }

    wxString Write(const std::string& text) {
        path_ = wxFileName::CreateTempFileName("face");
        std::ofstream(path_.utf8_str().data(), std::ios::binary) << text;
        return path_;
    }

    wxString path_;
};

void ExpectRect(const wxString& path, int x, int y, int width, int height) {
    const FaceRect* rect = GetFaceRect(path);
    ASSERT_NE(rect, nullptr) << path;
    EXPECT_EQ(rect->x, x) << path;
    EXPECT_EQ(rect->y, y) << path;
    EXPECT_EQ(rect->width, width) << path;
    EXPECT_EQ(rect->height, height) << path;
}

TEST_F(FaceFileTest, ReadsNestedElementsIntoPaths) {
    const wxString path = Write(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<good>\n"
        "  <toolwindow x=\"0\" y=\"30\" width=\"960\" height=\"74\">\n"
        "    <home-button x=\"800\" y=\"9\" height=\"3\"/>\n"
        "    <textcolour x=\"255\" y=\"128\" width=\"7\"/>\n"
        "  </toolwindow>\n"
        "  <plain>\n"
        "    <inner y=\"-5\"/>\n"
        "  </plain>\n"
        "</good>\n");
    testing::internal::CaptureStderr();
    EXPECT_EQ(LoadFaceFile(path), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    ExpectRect("/good/toolwindow", 0, 30, 960, 74);
    ExpectRect("/good/toolwindow/home-button", 800, 9, 0, 3);  // missing width stays 0
    ExpectRect("/good/plain/inner", 0, -5, 0, 0);
    // Elements without attributes have no entry of their own, but their
    // children's paths still name them.
    EXPECT_EQ(GetFaceRect("/good"), nullptr);
    EXPECT_EQ(GetFaceRect("/good/plain"), nullptr);
    // Paths compare case-sensitively and whole.
    EXPECT_EQ(GetFaceRect("/good/ToolWindow"), nullptr);
    EXPECT_EQ(GetFaceRect("/good/toolwindow/"), nullptr);
    EXPECT_EQ(GetFaceRect("toolwindow"), nullptr);

    EXPECT_EQ(GetFaceRect("/good/toolwindow/textcolour")->Colour(), wxColour(255, 128, 7));
}

TEST_F(FaceFileTest, AttributesSetFieldsByNameInAnyOrder) {
    const wxString path = Write(
        "<order>\n"
        "  <a height=\"4\" width=\"3\" y=\"2\" x=\"1\"/>\n"
        // Every name but x, y and width writes the height; the last one wins.
        "  <b size=\"9\" x=\"1\" colour=\"12\"/>\n"
        "  <c x=\"12px\" y=\"abc\" width=\" 7\"/>\n"
        "</order>\n");
    EXPECT_EQ(LoadFaceFile(path), 0);
    ExpectRect("/order/a", 1, 2, 3, 4);
    ExpectRect("/order/b", 1, 0, 0, 12);
    ExpectRect("/order/c", 12, 0, 7, 0);  // numbers read as atoi reads them
}

TEST_F(FaceFileTest, LaterElementWithTheSamePathWins) {
    const wxString first = Write("<dup><grid x=\"1\" y=\"2\" width=\"3\" height=\"4\"/></dup>");
    ASSERT_EQ(LoadFaceFile(first), 0);
    const FaceRect* held = GetFaceRect("/dup/grid");
    ASSERT_NE(held, nullptr);

    const wxString second = Write(
        "<dup>\n"
        "  <grid x=\"10\" y=\"20\" width=\"30\" height=\"40\"/>\n"
        "  <grid y=\"7\"/>\n"
        "</dup>\n");
    ASSERT_EQ(LoadFaceFile(second), 0);
    // The whole entry is replaced, not merged, and a pointer taken before
    // stays valid and sees the new values.
    ExpectRect("/dup/grid", 0, 7, 0, 0);
    EXPECT_EQ(GetFaceRect("/dup/grid"), held);
}

TEST_F(FaceFileTest, SyntaxErrorKeepsEarlierEntriesAndReportsOneLine) {
    const wxString path = Write(
        "<broken>\n"
        "  <first x=\"1\"/>\n"
        "  <second x=\"2\">\n"
        "  </wrong>\n"
        "  <third x=\"3\"/>\n"
        "</broken>\n");
    testing::internal::CaptureStderr();
    EXPECT_EQ(LoadFaceFile(path), 0);
    const std::string error = testing::internal::GetCapturedStderr();

    EXPECT_EQ(error, "mismatched tag at line 4 ->" + std::string(path.utf8_str().data()) + "\n");
    ExpectRect("/broken/first", 1, 0, 0, 0);
    ExpectRect("/broken/second", 2, 0, 0, 0);
    EXPECT_EQ(GetFaceRect("/broken/third"), nullptr);
}

TEST_F(FaceFileTest, FileThatStopsShortIsReported) {
    const wxString path = Write("<cut>\n  <kept x=\"5\"/>\n  <open x=\"6\">\n");
    testing::internal::CaptureStderr();
    EXPECT_EQ(LoadFaceFile(path), 0);
    const std::string error = testing::internal::GetCapturedStderr();
    EXPECT_NE(error.find(" at line "), std::string::npos);
    EXPECT_NE(error.find(path.utf8_str().data()), std::string::npos);
    ExpectRect("/cut/kept", 5, 0, 0, 0);
    ExpectRect("/cut/open", 6, 0, 0, 0);
}

TEST_F(FaceFileTest, ElementsAcrossChunkBoundariesAndErrorsFarIn) {
    // Far more than one 1024-byte chunk, so elements are split between reads
    // and the error's line is counted across them.
    std::string text = "<long>\n";
    for (int i = 0; i < 300; ++i) {
        text += "  <item" + std::to_string(i) + " x=\"" + std::to_string(i) + "\" width=\"" +
                std::to_string(i * 2) + "\"/>\n";
    }
    text += "  <bad x=\"1\" x=\"2\"/>\n</long>\n";  // duplicate attribute: line 302
    const wxString path = Write(text);
    testing::internal::CaptureStderr();
    EXPECT_EQ(LoadFaceFile(path), 0);
    const std::string error = testing::internal::GetCapturedStderr();
    EXPECT_NE(error.find(" at line 302 ->"), std::string::npos) << error;
    for (int i = 0; i < 300; ++i) {
        ExpectRect(wxString::Format("/long/item%d", i), i, 0, i * 2, 0);
    }
}

TEST_F(FaceFileTest, MissingFileLeavesTheMapAlone) {
    const auto before = g_faceRects.size();
    EXPECT_EQ(LoadFaceFile(wxFileName::GetTempDir() + "/no-such-face-file.xml"), -1);
    EXPECT_EQ(g_faceRects.size(), before);
}

TEST_F(FaceFileTest, EmptyFileIsReportedAndAddsNothing) {
    const auto before = g_faceRects.size();
    const wxString path = Write("");
    testing::internal::CaptureStderr();
    EXPECT_EQ(LoadFaceFile(path), 0);
    EXPECT_NE(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(g_faceRects.size(), before);
}

}  // namespace

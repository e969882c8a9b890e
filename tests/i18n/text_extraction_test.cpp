#include "text_extraction.h"

#include "../support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>

// The sources mark few texts yet, so the catalog checks pass whatever the
// extraction does; this shows that each marker is seen and nothing else.
TEST(TextExtractionTest, FindsTheTextOfEveryMarkerAndNothingElse) {
    TempDir sources;
    sources.Write("src/window/page.cpp", R"(
        void Page::SetTexts() {
            button_->SetLabel(_("Start Scan"));
            SetTitle(wxGetTranslation("About"));
            notice_ = wxString::Format(_("Copyright © %s %s. All rights reserved."), year, maker);
            count_ = wxPLURAL("%d item", "%d items", n);
            LoadThemeBitmap("image/base/bg.png");
        }
    )");
    sources.Write("src/domain/columns.h",
                  "const char* const kTitles[] = {wxTRANSLATE(\"Call History\")};\n");
    sources.Write("tools/cli/main.cpp", "auto ok = _(\"  Ok  \");\n");
    sources.Write("src/notes.txt", "_(\"Not a source file\")\n");
    sources.Write("docs/page.cpp", "_(\"Outside the folders\")\n");

    TempDir work;
    const PoFile texts = ExtractTexts(sources.path(), {"src", "include", "tools"}, work.path());
    ASSERT_EQ(texts.error, "");

    std::vector<std::string> ids;
    for (const PoMessage& text : texts.messages) ids.push_back(text.id);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<std::string>{"  Ok  ", "%d item", "About", "Call History",
                                             "Copyright © %s %s. All rights reserved.",
                                             "Start Scan"}));

    for (const PoMessage& text : texts.messages) {
        if (text.id == "%d item") {
            EXPECT_EQ(text.plural_id, "%d items");
        }
        if (text.id == "Start Scan") {
            EXPECT_EQ(text.references, std::vector<std::string>{"src/window/page.cpp:3"});
        }
    }
}

TEST(TextExtractionTest, SourcesWithoutTextsGiveNoTexts) {
    TempDir sources;
    sources.Write("src/plain.cpp", "int Plain() { return 1; }\n");
    TempDir work;
    const PoFile texts = ExtractTexts(sources.path(), {"src", "tools"}, work.path());
    EXPECT_EQ(texts.error, "");
    EXPECT_TRUE(texts.messages.empty());
}

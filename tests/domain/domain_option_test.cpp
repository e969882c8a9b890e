#include "domain/domain_option.h"
#include "domain/language_code.h"

#include "../support/temp_dir.h"

#include <gtest/gtest.h>
#include "app/product_info.h"

#include <wx/filefn.h>

#include <fstream>
#include <iterator>

namespace {
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
}  // namespace

TEST(DomainOptionTest, SevenEntriesByPositionWhateverTheirNames) {
    TempDir dir;
    const std::string path = dir.Write("option.cfg", R"(<?xml version="1.0" encoding="UTF-8"?>
<a>
  <!-- comments are not entries -->
  <b>
    <one>http://help</one>
    <two>second</two>
    <three kind="x">http://support</three>
    <four/>
    <five>http://example/update/q</five>
    <six><![CDATA[http://home/?a=1&b=2]]></six>
    <seven>last</seven>
    <eight>ignored</eight>
  </b>
</a>)");
    DomainOption options(path);
    EXPECT_TRUE(options.Load());
    EXPECT_EQ(options.GetHelpUrl(), "http://help");
    EXPECT_EQ(options.GetSupportUrl(), "http://support");
    EXPECT_EQ(options.GetUpdateUrl(), "http://example/update/q-update.xml");
    EXPECT_EQ(options.GetHomeUrl(), "http://home/?a=1&b=2");
}

TEST(DomainOptionTest, BrokenFilesLeaveWhatCouldNotBeRead) {
    struct Case {
        const char* name;
        const char* content;  // null: no file at all
        bool loaded;
        const char* help;
        const char* support;
    } cases[] = {
        {"missing", nullptr, false, "", ""},
        {"malformed", "<a><b><one>http://help</one>", false, "", ""},
        {"empty", "", false, "", ""},
        {"no group", "<a/>", false, "", ""},
        {"short", "<a><b><h>http://help</h><x/><s>http://support</s></b></a>", false,
         "http://help", "http://support"},
        {"text only", "<a><b><h>   </h><x/><s>s</s><4/></b></a>", false, "", ""},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string path =
            c.content ? dir.Write("option.cfg", c.content) : dir / "option.cfg";
        DomainOption options(path);
        EXPECT_EQ(options.Load(), c.loaded) << c.name;
        EXPECT_EQ(options.GetHelpUrl(), c.help) << c.name;
        EXPECT_EQ(options.GetSupportUrl(), c.support) << c.name;
        EXPECT_EQ(options.GetHomeUrl(), "") << c.name;
        EXPECT_EQ(options.GetUpdateUrl(), "") << c.name;
    }
}

TEST(DomainOptionTest, TheInstalledOptionsAreComplete) {
    DomainOption options(QUILLORY_STAGE_DIR "/option.cfg");
    ASSERT_TRUE(options.Load());
    EXPECT_TRUE(options.GetHelpUrl().StartsWith("http://"));
    EXPECT_TRUE(options.GetSupportUrl().StartsWith("http://"));
    EXPECT_TRUE(options.GetHomeUrl().StartsWith("http://"));
    EXPECT_TRUE(options.GetUpdateUrl().StartsWith("http://"));
    EXPECT_TRUE(options.GetUpdateUrl().EndsWith("-update.xml"));
}

TEST(LanguageFileTest, ReadsTheLeadingDigits) {
    struct Case {
        std::string content;
        int code;
    } cases[] = {
        {"80", kLanguageFrench},  {"80\n", kLanguageFrench}, {"  58", kLanguageEnglish},
        {"fr", kLanguageDefault}, {"", kLanguageDefault},    {"112x", kLanguageJapanese},
        // Only the first eight bytes are read, however long the file.
        {"46" + std::string(1 << 20, '7'), 46777777},
    };
    for (const Case& c : cases) {
        TempDir dir;
        EXPECT_EQ(DomainOption::ReadLanguageFrom(dir.Write("language.txt", c.content)), c.code)
            << c.content.substr(0, 12);
    }
}

TEST(LanguageFileTest, WritesTheCodeAloneAndReadsItBack) {
    TempDir dir;
    const std::string path = dir / "language.txt";
    DomainOption::WriteLanguageTo(path, kLanguageGerman);
    EXPECT_EQ(ReadAll(path), "89");
    EXPECT_EQ(DomainOption::ReadLanguageFrom(path), kLanguageGerman);
    DomainOption::WriteLanguageTo(path, kLanguageItalian);
    EXPECT_EQ(ReadAll(path), "110");
}

TEST(LanguageFileTest, AMissingFileMeansEnglishAndIsRecreated) {
    const wxString path = ProductInfo::GetLanguageFilePath();
    wxRemoveFile(path);
    EXPECT_EQ(DomainOption::ReadLanguage(), kLanguageEnglish);
    EXPECT_EQ(ReadAll(path.ToStdString()), "58");
    DomainOption::WriteLanguage(kLanguageFrench);
    EXPECT_EQ(DomainOption::ReadLanguage(), kLanguageFrench);
    wxRemoveFile(path);
}

TEST(LanguageCodeTest, EveryOfferedCodeHasALocaleName) {
    EXPECT_EQ(std::size(kLanguageChoices), 7u);
    for (const LanguageChoice& choice : kLanguageChoices) {
        EXPECT_EQ(FindLanguageChoice(choice.code), &choice);
    }
    EXPECT_EQ(FindLanguageChoice(kLanguageDefault), nullptr);
    EXPECT_EQ(FindLanguageChoice(59), nullptr);
}

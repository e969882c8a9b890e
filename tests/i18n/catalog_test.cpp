// The catalogs against the sources: every text that the program marks for
// translation is translated in every language, the catalogs agree with each
// other, hold no forgotten texts, and load in wxWidgets as compiled.
#include "po_file.h"
#include "text_extraction.h"

#include "../support/temp_dir.h"
#include "domain/language_code.h"

#include <gtest/gtest.h>
#include <wx/translation.h>

#include <fstream>
#include <iostream>
#include <map>
#include <set>

namespace {

const std::filesystem::path kSourceDir = QUILLORY_SOURCE_DIR;
const std::vector<std::string> kSourceFolders = {"src", "include", "tools"};
const char kDomain[] = "language";

// The languages that the settings menu offers, English (the keys) aside.
std::vector<std::string> TranslatedLanguages() {
    std::vector<std::string> languages;
    for (const LanguageChoice& choice : kLanguageChoices) {
        if (choice.code != kLanguageEnglish) languages.push_back(choice.locale_name);
    }
    return languages;
}

PoFile ReadCatalog(const std::string& language) {
    return ReadPoFile((kSourceDir / "po" / (language + ".po")).string());
}

PoFile ExtractSourceTexts() {
    TempDir work;
    return ExtractTexts(kSourceDir, kSourceFolders, work.path());
}

// A text as the reports show it: quoted, so that blanks at its ends show.
std::string Quoted(const PoMessage& message) {
    std::string text = "\"" + message.id + "\"";
    if (!message.context.empty()) text += " (context \"" + message.context + "\")";
    return text;
}

// Where the sources mark a text.
std::string Where(const PoMessage& message) {
    std::string where;
    for (const std::string& reference : message.references) where += " " + reference;
    return where;
}

// Where a message stands in its catalog.
std::string At(const std::string& language, const PoMessage& message) {
    return "  " + language + ".po:" + std::to_string(message.line) + ": " + Quoted(message);
}

using MessageKey = std::pair<std::string, std::string>;  // context, id

MessageKey KeyOf(const PoMessage& message) {
    return {message.context, message.id};
}

std::map<MessageKey, const PoMessage*> IndexOf(const PoFile& catalog) {
    std::map<MessageKey, const PoMessage*> index;
    for (const PoMessage& message : catalog.messages) index[KeyOf(message)] = &message;
    return index;
}

size_t LeadingBlanks(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? text.size() : first;
}

size_t TrailingBlanks(const std::string& text) {
    const size_t last = text.find_last_not_of(' ');
    return last == std::string::npos ? text.size() : text.size() - last - 1;
}

// The position of the quote that closes the quoted text opening at `open`,
// or npos when no quoted text opens there.
size_t ClosingQuote(const std::string& line, size_t open) {
    if (line[open] != '"') return std::string::npos;
    for (size_t at = open + 1; at < line.size(); at += line[at] == '\\' ? 2 : 1) {
        if (line[at] == '"') return at;
    }
    return std::string::npos;
}

// The texts that the catalogs may hold before the sources mark them: quoted
// texts, several to a line; "#" starts a comment.
std::vector<std::string> ReadPendingTexts(std::string* error) {
    std::vector<std::string> texts;
    std::ifstream in(QUILLORY_PENDING_TEXTS);
    if (!in) *error = "cannot open " QUILLORY_PENDING_TEXTS;
    std::string line;
    for (int number = 1; error->empty() && std::getline(in, line); ++number) {
        const char* const blanks = " \t\r";
        for (size_t at = line.find_first_not_of(blanks); at != std::string::npos && line[at] != '#';
             at = line.find_first_not_of(blanks, at)) {
            const size_t end = ClosingQuote(line, at);
            const std::string_view quoted = std::string_view(line).substr(at, end - at + 1);
            const std::optional<std::string> text =
                end == std::string::npos ? std::nullopt : UnquotePoString(quoted);
            if (!text) {
                *error = "pending texts, line " + std::to_string(number) + ": not a quoted text";
                break;
            }
            texts.push_back(*text);
            at = end + 1;
        }
    }
    return texts;
}

}  // namespace

TEST(CatalogTest, EveryTextOfTheSourcesIsTranslatedInEveryLanguage) {
    const PoFile texts = ExtractSourceTexts();
    ASSERT_EQ(texts.error, "");
    std::string report;
    for (const std::string& language : TranslatedLanguages()) {
        const PoFile catalog = ReadCatalog(language);
        ASSERT_EQ(catalog.error, "");
        const auto index = IndexOf(catalog);
        for (const PoMessage& text : texts.messages) {
            const auto found = index.find(KeyOf(text));
            std::string fault;
            if (found == index.end()) {
                fault = "missing";
            } else if (!found->second->IsTranslated()) {
                fault = "untranslated";
            } else if (found->second->plural_id != text.plural_id) {
                fault = "with another plural text than \"" + text.plural_id + "\"";
            }
            if (!fault.empty()) {
                report += "  " + language + ": " + Quoted(text) + " " + fault + "," + Where(text) +
                          "\n";
            }
        }
    }
    EXPECT_TRUE(report.empty())
        << "The program shows texts that a catalog does not translate; "
           "add them to every po/<lang>.po:\n"
        << report;
}

TEST(CatalogTest, CatalogsHoldTheSameTextsAllTranslated) {
    std::map<std::string, PoFile> catalogs;
    std::set<MessageKey> every_text;
    for (const std::string& language : TranslatedLanguages()) {
        PoFile catalog = ReadCatalog(language);
        ASSERT_EQ(catalog.error, "");
        ASSERT_FALSE(catalog.messages.empty()) << language;
        for (const PoMessage& message : catalog.messages) every_text.insert(KeyOf(message));
        catalogs[language] = std::move(catalog);
    }

    std::string report;
    for (const auto& [language, catalog] : catalogs) {
        const auto index = IndexOf(catalog);
        for (const MessageKey& key : every_text) {
            if (!index.count(key)) report += "  " + language + ": \"" + key.second + "\" missing\n";
        }
        for (const PoMessage& message : catalog.messages) {
            if (!message.IsTranslated()) {
                report += At(language, message) + " untranslated or fuzzy\n";
                continue;
            }
            // Blanks at the ends pad a button ("  Ok  ") or join a fragment to
            // the product title that the program appends.
            for (const std::string& translation : message.translations) {
                if (LeadingBlanks(translation) != LeadingBlanks(message.id) ||
                    TrailingBlanks(translation) != TrailingBlanks(message.id)) {
                    report += At(language, message) + " translated as \"" + translation +
                              "\": keep the blanks at its ends\n";
                }
            }
        }
    }
    EXPECT_TRUE(report.empty()) << "The catalogs disagree:\n" << report;
}

TEST(CatalogTest, CatalogsHoldOnlyTextsOfTheSourcesOrPendingOnes) {
    const PoFile texts = ExtractSourceTexts();
    ASSERT_EQ(texts.error, "");
    std::string error;
    const std::vector<std::string> pending = ReadPendingTexts(&error);
    ASSERT_EQ(error, "");
    ASSERT_FALSE(pending.empty());

    std::set<std::string> marked;
    for (const PoMessage& text : texts.messages) marked.insert(text.id);
    const std::set<std::string> allowed_pending(pending.begin(), pending.end());

    std::string report;
    for (const std::string& language : TranslatedLanguages()) {
        const PoFile catalog = ReadCatalog(language);
        ASSERT_EQ(catalog.error, "");
        for (const PoMessage& message : catalog.messages) {
            if (!marked.count(message.id) && !allowed_pending.count(message.id)) {
                report += At(language, message) + "\n";
            }
        }
    }
    EXPECT_TRUE(report.empty())
        << "Catalog texts that no source marks and tests/i18n/pending_texts.txt does not list "
           "(stale: remove them, or list texts that code will soon show):\n"
        << report;

    std::string landed;
    for (const std::string& text : pending) {
        if (marked.count(text)) landed += "  \"" + text + "\"\n";
    }
    if (!landed.empty()) {
        std::cout << "Pending texts that the sources now mark; they can leave pending_texts.txt:\n"
                  << landed;
    }
}

TEST(CatalogTest, CompiledCatalogsLoadAndMatchTheirSources) {
    wxFileTranslationsLoader::AddCatalogLookupPathPrefix(QUILLORY_STAGE_DIR "/Language");
    std::string report;
    for (const std::string& language : TranslatedLanguages()) {
        const PoFile catalog = ReadCatalog(language);
        ASSERT_EQ(catalog.error, "");
        wxTranslations translations;
        translations.SetLoader(new wxFileTranslationsLoader);
        translations.SetLanguage(language);
        ASSERT_TRUE(translations.AddCatalog(kDomain)) << "Language/" << language << "/language.mo";

        const wxString* update = translations.GetTranslatedString("Check for Update", kDomain);
        ASSERT_NE(update, nullptr) << language;
        EXPECT_NE(*update, "Check for Update") << language;

        // A catalog edited after the last build, or read otherwise by wx than
        // by msgfmt, shows here.
        for (const PoMessage& message : catalog.messages) {
            const wxString id = wxString::FromUTF8(message.id);
            const wxString context = wxString::FromUTF8(message.context);
            const wxString* got =
                message.plural_id.empty()
                    ? translations.GetTranslatedString(id, kDomain, context)
                    : translations.GetTranslatedString(id, 1, kDomain, context);
            if (!got || got->ToStdString(wxConvUTF8) != message.translations.front()) {
                report += "  " + language + ": " + Quoted(message) + " gives \"" +
                          (got ? got->ToStdString(wxConvUTF8) : std::string("(nothing)")) + "\"\n";
            }
        }
    }
    EXPECT_TRUE(report.empty()) << "Compiled catalogs that differ from their .po files:\n"
                                << report;
}

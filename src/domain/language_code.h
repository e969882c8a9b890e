// The language codes stored in language.txt and used as menu ids. They are
// the language numbers of an older wx release; current wx numbers languages
// differently, so each code also names its language by locale name.
#ifndef QUILLORY_DOMAIN_LANGUAGE_CODE_H
#define QUILLORY_DOMAIN_LANGUAGE_CODE_H

#include <wx/string.h>

enum LanguageCode : int {
    kLanguageDefault = 0,  // the platform's own language
    kLanguageChineseSimplified = 46,
    kLanguageChineseTraditional = 47,
    kLanguageEnglish = 58,
    kLanguageFrench = 80,
    kLanguageGerman = 89,
    kLanguageItalian = 110,
    kLanguageJapanese = 112,
};

struct LanguageChoice {
    LanguageCode code;
    const char* locale_name;  // as wxLocale::FindLanguageInfo knows it
    const char* menu_label;   // in the language itself; never translated
};

// The offered languages, in menu order.
inline constexpr LanguageChoice kLanguageChoices[] = {
    {kLanguageChineseSimplified, "zh_CN", "中文简体"},
    {kLanguageChineseTraditional, "zh_TW", "中文繁体"},
    {kLanguageGerman, "de", "Deutsch"},
    {kLanguageEnglish, "en", "English"},
    {kLanguageFrench, "fr", "Français"},
    {kLanguageItalian, "it", "Italiano"},
    {kLanguageJapanese, "ja", "日本語"},
};

// The choice for a stored code, or null for any other code.
inline const LanguageChoice* FindLanguageChoice(int code) {
    for (const LanguageChoice& choice : kLanguageChoices) {
        if (choice.code == code) return &choice;
    }
    return nullptr;
}

#endif

// The translated column titles, file names and record value words of one
// export, looked up when the export job is made. The export runs on a worker
// thread while the user may switch the interface language on the GUI
// thread, which replaces the translations under it; so the worker never
// looks a translation up itself.
#ifndef QUILLORY_DOMAIN_EXPORT_TEXTS_H
#define QUILLORY_DOMAIN_EXPORT_TEXTS_H

#include "domain/record_values.h"

#include <wx/string.h>

#include <string>
#include <unordered_map>

// The label of the page's check box that keeps the deleted rows only.
extern const char kOnlyDeletedLabel[];

class ExportTexts {
public:
    virtual ~ExportTexts() = default;

    // Every text of the export in the current language: the translation of
    // the current wxTranslations object, or the text itself when there is
    // none. Call it on the thread that changes the language.
    static ExportTexts Current();

    // The translation recorded for an English text, or the text itself.
    wxString Get(const char* english) const;
    std::string Utf8(const char* english) const { return Get(english).utf8_string(); }
    // Get, for the record fields; valid while this object lives.
    TextTranslator Translator() const {
        return [this](const char* english) { return Get(english); };
    }

private:
    std::unordered_map<std::string, wxString> translations_;
};

#endif

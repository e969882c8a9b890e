#include "domain/export_texts.h"

#include "domain/export_layout.h"
#include "domain/message_marks.h"
#include "domain/record_values.h"

#include <wx/translation.h>

const char kOnlyDeletedLabel[] = wxTRANSLATE("Only deleted");

ExportTexts ExportTexts::Current() {
    ExportTexts texts;
    auto record = [&texts](const char* english) {
        if (texts.translations_.count(english)) return;
        texts.translations_.emplace(english, wxGetTranslation(wxString::FromUTF8(english)));
    };
    for (const ExportLayout* layout : ExportLayout::All()) {
        record(layout->file_name());
        for (const char* title : layout->titles()) record(title);
    }
    for (const char* word : RecordValueWords()) record(word);
    for (const char* word : MessageMarkWords()) record(word);
    record(kOnlyDeletedLabel);
    return texts;
}

wxString ExportTexts::Get(const char* english) const {
    auto found = translations_.find(english);
    return found != translations_.end() ? found->second : wxString::FromUTF8(english);
}

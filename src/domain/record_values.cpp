#include "domain/record_values.h"

#include <wx/translation.h>

const char kMessageSent[] = wxTRANSLATE("Sent");
const char kMessageReceived[] = wxTRANSLATE("Received");
const char kRecentlyDeletedWord[] = wxTRANSLATE("Recently deleted");
const char kCarvedWord[] = wxTRANSLATE("Carved");

const std::vector<const char*>& RecordValueWords() {
    // A call's type is one whole phrase, not a direction and a medium put
    // together: the languages order the two differently.
    static const std::vector<const char*> words = {
        // Calls
        wxTRANSLATE("Incoming"), wxTRANSLATE("Outgoing"), wxTRANSLATE("Missed"),
        wxTRANSLATE("Incoming FaceTime"), wxTRANSLATE("Outgoing FaceTime"),
        wxTRANSLATE("Missed FaceTime"), wxTRANSLATE("Incoming FaceTime Audio"),
        wxTRANSLATE("Outgoing FaceTime Audio"), wxTRANSLATE("Missed FaceTime Audio"),
        wxTRANSLATE("Incoming FaceTime Video"), wxTRANSLATE("Outgoing FaceTime Video"),
        wxTRANSLATE("Missed FaceTime Video"),
        // Safari
        wxTRANSLATE("History"), wxTRANSLATE("Bookmark"), wxTRANSLATE("Reading List"),
        // Events and reminders
        wxTRANSLATE("Yes"), wxTRANSLATE("No"), wxTRANSLATE("Confirmed"), wxTRANSLATE("Tentative"),
        wxTRANSLATE("Cancelled"), wxTRANSLATE("Completed"), wxTRANSLATE("Not completed"),
        // Messages
        kMessageSent, kMessageReceived,
        // Deleted records
        kRecentlyDeletedWord, kCarvedWord,
    };
    return words;
}

wxString TranslatedRecordValue(const wxString& value, const TextTranslator& translate) {
    // The words are short and few; a scan costs less than building a map
    // once per language.
    if (value.empty() || value.length() > 32) return value;
    const std::string utf8 = value.utf8_string();
    for (const char* word : RecordValueWords()) {
        if (utf8 == word) return translate(word);
    }
    return value;
}

// The flags and states that records hold as short English words, as the
// service gives them ("Yes", "Missed FaceTime Audio", "Reading List",
// "Completed"), and the words the message page gives a message's direction.
// The records keep the English words; the grids and the export pages show
// them in the user's language. Only these words are translated: a record
// text that happens to equal some other catalog key (a note titled "Back")
// is the user's data and stays as it is.
#ifndef QUILLORY_DOMAIN_RECORD_VALUES_H
#define QUILLORY_DOMAIN_RECORD_VALUES_H

#include <wx/string.h>

#include <functional>
#include <vector>

// The translation of an English catalog key.
using TextTranslator = std::function<wxString(const char* english)>;

// Every such word, each marked for the catalogs.
const std::vector<const char*>& RecordValueWords();

// `value` translated by `translate` when it is one of the words, else
// `value` unchanged.
wxString TranslatedRecordValue(const wxString& value, const TextTranslator& translate);

// The words of a message's direction on the message page.
extern const char kMessageSent[];
extern const char kMessageReceived[];

// The words of a deleted record: still in iOS's own trash, or rebuilt from a
// database's free space.
extern const char kRecentlyDeletedWord[];
extern const char kCarvedWord[];

#endif

// The marks a message carries besides its text: "Edited", "Unsent" and the
// reactions left on it, as the conversation view and the exported page show
// them.
#ifndef QUILLORY_DOMAIN_MESSAGE_MARKS_H
#define QUILLORY_DOMAIN_MESSAGE_MARKS_H

#include "domain/record_values.h"

#include <wx/string.h>

#include <vector>

class Message;
struct MessageReaction;

extern const char kMessageEdited[];
extern const char kMessageUnsent[];

// The words above, for the catalogs and the export's texts.
const std::vector<const char*>& MessageMarkWords();

// The symbol of a reaction ("loved", "liked", ... as the service names
// them); the name itself for one it does not know.
wxString ReactionSymbol(const wxString& which);
// A reaction as a mark: its symbol, and who left it when that is known.
wxString ReactionMark(const MessageReaction& reaction);

// One line of every mark of the message, "Edited · ♥ Ann"; empty when it
// has none.
wxString MessageMarksLine(const Message& message, const TextTranslator& translate);

#endif

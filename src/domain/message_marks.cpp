#include "domain/message_marks.h"

#include "domain/kind_obj.h"

#include <wx/arrstr.h>
#include <wx/translation.h>

const char kMessageEdited[] = wxTRANSLATE("Edited");
const char kMessageUnsent[] = wxTRANSLATE("Unsent");

namespace {

struct ReactionSymbolOf {
    const char* which;
    const wchar_t* symbol;
};

// Symbols every common font has: a colour emoji font is not everywhere.
const ReactionSymbolOf kSymbols[] = {
    {"loved", L"\u2665"},       // ♥
    {"liked", L"\u25B2"},       // ▲
    {"disliked", L"\u25BC"},    // ▼
    {"laughed", L"Ha"},
    {"emphasized", L"\u203C"},  // ‼
    {"questioned", L"?"},
};

}  // namespace

const std::vector<const char*>& MessageMarkWords() {
    static const std::vector<const char*> words = {kMessageEdited, kMessageUnsent};
    return words;
}

wxString ReactionSymbol(const wxString& which) {
    for (const ReactionSymbolOf& known : kSymbols) {
        if (which == known.which) return wxString(known.symbol);
    }
    return which;
}

wxString ReactionMark(const MessageReaction& reaction) {
    const wxString symbol = ReactionSymbol(reaction.which);
    return reaction.who.empty() ? symbol : symbol + " " + reaction.who;
}

wxString MessageMarksLine(const Message& message, const TextTranslator& translate) {
    wxArrayString marks;
    if (message.edited) marks.Add(translate(kMessageEdited));
    if (message.unsent) marks.Add(translate(kMessageUnsent));
    for (const MessageReaction& reaction : message.reactions) marks.Add(ReactionMark(reaction));
    wxString line;
    for (const wxString& mark : marks) {
        if (!line.empty()) line += wxString(L" \u00B7 ");
        line += mark;
    }
    return line;
}

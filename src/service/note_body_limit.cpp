#include "service/note_body_limit.h"

#include <algorithm>

namespace service {

const char kTruncatedNoteMark[] = "[truncated]";

namespace {

bool IsUtf8Continuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

}  // namespace

std::string NoteBodyBudget::Take(std::string body) {
    const std::size_t allowed = std::min(left_, most_each_);
    if (body.size() <= allowed) {
        left_ -= body.size();
        return body;
    }
    std::size_t cut = allowed;
    // Back to the first byte of the character the bound falls in; a UTF-8
    // character is at most four bytes, so a run of stray continuation bytes
    // is cut where the bound says.
    for (std::size_t back = 0; back < 3 && cut > 0 && IsUtf8Continuation(body[cut]); ++back) --cut;
    if (IsUtf8Continuation(body[cut])) cut = allowed;
    body.resize(cut);
    body.shrink_to_fit();
    left_ -= cut;
    if (!body.empty()) body += '\n';
    body += kTruncatedNoteMark;
    return body;
}

}  // namespace service

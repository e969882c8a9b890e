/*
 * Replaces or strips the U+FFFC marks that hold attachments' places in message text, and empties
 * text that is only whitespace.
 */
#include "service/sms_reader.h"

namespace service {
namespace {

constexpr std::string_view kObjectReplacement = "\xEF\xBF\xBC";  // U+FFFC

std::string Marker(const std::string& name) {
    return name.empty() ? "[Attachment]" : "[Attachment: " + name + "]";
}

bool IsBlank(const std::string& text) {
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

}  // namespace

std::string TextWithAttachments(std::string text, const std::vector<std::string>& attachments) {
    size_t next = 0;
    size_t position = 0;
    bool replaced = false;
    // Marks are matched to names in order, and scanning resumes after the inserted marker, so a
    // marker is never rescanned. For example, "a" U+FFFC "b" with {"x.jpg"} gives "a[Attachment:
    // x.jpg]b", and a mark beyond the last name gives "[Attachment]".
    while ((position = text.find(kObjectReplacement, position)) != std::string::npos) {
        const std::string marker = next < attachments.size() ? Marker(attachments[next]) : Marker("");
        ++next;
        text.replace(position, kObjectReplacement.size(), marker);
        position += marker.size();
        replaced = true;
    }
    if (!replaced && IsBlank(text) && !attachments.empty()) {
        text.clear();
        for (const std::string& name : attachments) {
            if (!text.empty()) text += '\n';
            text += Marker(name);
        }
    }
    return text;
}

// Drops every mark without naming anything; text left blank becomes empty.
std::string TextWithoutObjectMarks(std::string text) {
    size_t position = 0;
    while ((position = text.find(kObjectReplacement, position)) != std::string::npos) {
        text.erase(position, kObjectReplacement.size());
    }
    if (IsBlank(text)) text.clear();
    return text;
}

}  // namespace service

#include "service/safe_file_name.h"

#include "service/ascii_text.h"
#include "service/utf8_text.h"

namespace service {
namespace {

// Common file systems allow 255 bytes per name.
constexpr size_t kMaxNameBytes = 240;

bool IsControl(std::string_view text, size_t at, size_t* length) {
    const auto byte = static_cast<unsigned char>(text[at]);
    *length = 1;
    if (byte < 0x20 || byte == 0x7F) return true;
    // C1 controls, U+0080 to U+009F, are 0xC2 0x80 to 0xC2 0x9F.
    if (byte == 0xC2 && at + 1 < text.size()) {
        const auto next = static_cast<unsigned char>(text[at + 1]);
        if (next >= 0x80 && next <= 0x9F) {
            *length = 2;
            return true;
        }
    }
    return false;
}

// Cuts to at most `bytes` without splitting a UTF-8 sequence.
std::string CutAt(const std::string& text, size_t bytes) {
    if (text.size() <= bytes) return text;
    while (bytes > 0 && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80) --bytes;
    return text.substr(0, bytes);
}

}  // namespace

std::string_view BaseNameOf(std::string_view path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string ExtensionOf(std::string_view path) {
    const std::string_view name = BaseNameOf(path);
    const size_t dot = name.find_last_of('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size()) return std::string();
    return std::string(name.substr(dot + 1));
}

std::string SafeFileName(std::string_view name) {
    const std::string text = RepairUtf8(name);
    std::string safe;
    for (size_t i = 0; i < text.size();) {
        size_t length = 1;
        const char c = text[i];
        if (c == '/' || c == '\\' || IsControl(text, i, &length)) {
            safe += '_';
        } else if (c == '.' && !safe.empty() && safe.back() == '.') {
            // ".." in any place is dropped to one dot.
        } else {
            safe.append(text, i, length);
        }
        i += length;
    }
    if (!safe.empty() && safe.front() == '.') safe.front() = '_';
    if (safe.empty()) safe = "_";
    if (safe.size() <= kMaxNameBytes) return safe;
    // Too long: the end of the stem goes, the extension stays.
    const std::string extension = ExtensionOf(safe);
    const size_t keep = extension.size() < 16 ? extension.size() + 1 : 0;
    return CutAt(safe.substr(0, safe.size() - keep), kMaxNameBytes - keep) + safe.substr(safe.size() - keep);
}

std::string SafeFileName(std::string_view title, std::string_view extension) {
    std::string name = title.empty() ? std::string("_") : std::string(title);
    if (!extension.empty()) {
        const std::string suffix = "." + std::string(extension);
        const bool has = name.size() >= suffix.size() &&
                         AsciiLower(name.substr(name.size() - suffix.size())) == AsciiLower(suffix);
        if (!has) name += suffix;
    }
    return SafeFileName(name);
}

}  // namespace service

#include "service/html_text.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>

namespace service {
namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";

// The longest reference the notes use ("&#x10FFFF;" and its like): a ';'
// further away ends no reference, so no search goes past it.
constexpr size_t kLongestReference = 12;

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), LowerAscii);
    return out;
}

// Where `needle` (lower case) next starts in `html`, whatever the case of
// its letters; npos when nowhere. Compares in place: the rest of a long note
// is never copied for the search.
size_t FindIgnoringCase(std::string_view html, size_t from, std::string_view needle) {
    if (needle.empty() || html.size() < needle.size()) return std::string_view::npos;
    for (size_t at = from; at + needle.size() <= html.size(); ++at) {
        size_t matched = 0;
        while (matched < needle.size() && LowerAscii(html[at + matched]) == needle[matched]) ++matched;
        if (matched == needle.size()) return at;
    }
    return std::string_view::npos;
}

void AppendUtf8(std::uint32_t code, std::string* out) {
    const bool valid = code > 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
    if (!valid) {
        out->append(kReplacement);
    } else if (code < 0x80) {
        out->push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out->push_back(static_cast<char>(0xC0 | (code >> 6)));
        out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out->push_back(static_cast<char>(0xE0 | (code >> 12)));
        out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out->push_back(static_cast<char>(0xF0 | (code >> 18)));
        out->push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

// Decodes the reference that starts at html[at] ('&'); returns the bytes it
// spans, 0 when it is no reference the notes use (the '&' is then text).
size_t DecodeReference(std::string_view html, size_t at, std::string* out) {
    size_t end = html.substr(at, kLongestReference + 1).find(';');
    if (end == std::string_view::npos || end == 1) return 0;
    end += at;
    const std::string_view name = html.substr(at + 1, end - at - 1);
    if (name[0] == '#') {
        const bool hex = name.size() > 1 && (name[1] == 'x' || name[1] == 'X');
        const std::string digits(name.substr(hex ? 2 : 1));
        if (digits.empty()) return 0;
        char* stop = nullptr;
        const unsigned long code = std::strtoul(digits.c_str(), &stop, hex ? 16 : 10);
        if (*stop != '\0' || !std::isxdigit(static_cast<unsigned char>(digits[0]))) return 0;
        AppendUtf8(code > 0x10FFFF ? 0 : static_cast<std::uint32_t>(code), out);
        return end - at + 1;
    }
    static const struct {
        const char* name;
        const char* text;
    } kNamed[] = {{"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}, {"nbsp", " "}};
    for (const auto& entity : kNamed) {
        if (name == entity.name) {
            out->append(entity.text);
            return end - at + 1;
        }
    }
    return 0;
}

bool IsBlockTag(const std::string& tag) {
    static const char* const kBlocks[] = {"div", "p",  "li", "ul", "ol", "tr", "table", "blockquote",
                                          "h1",  "h2", "h3", "h4", "h5", "h6", "pre"};
    return std::find_if(std::begin(kBlocks), std::end(kBlocks), [&](const char* block) { return tag == block; }) !=
           std::end(kBlocks);
}

}  // namespace

std::string HtmlToText(std::string_view html) {
    std::string out;
    bool pending_break = false;  // a block began or ended since the last text
    const auto text = [&](auto&& append) {
        if (pending_break && !out.empty() && out.back() != '\n') out.push_back('\n');
        pending_break = false;
        append();
    };
    for (size_t i = 0; i < html.size();) {
        const char c = html[i];
        // A '<' before anything but a name, '/' or '!' is text ("1 < 2").
        const bool tag = c == '<' && i + 1 < html.size() &&
                         (std::isalpha(static_cast<unsigned char>(html[i + 1])) || html[i + 1] == '/' ||
                          html[i + 1] == '!');
        if (tag) {
            const size_t close = html.find('>', i);
            if (close == std::string_view::npos) break;  // a tag cut short: the rest is markup
            std::string_view tag = html.substr(i + 1, close - i - 1);
            const bool closing = !tag.empty() && tag[0] == '/';
            if (closing) tag.remove_prefix(1);
            size_t name_end = 0;
            while (name_end < tag.size() && std::isalnum(static_cast<unsigned char>(tag[name_end]))) ++name_end;
            const std::string name = Lower(tag.substr(0, name_end));
            i = close + 1;
            if (name == "br") {
                text([&] { out.push_back('\n'); });
            } else if (IsBlockTag(name)) {
                pending_break = true;
            } else if (!closing && (name == "script" || name == "style" || name == "head")) {
                // Their contents are not text.
                const size_t end = FindIgnoringCase(html, i, "</" + name);
                i = end == std::string_view::npos ? html.size() : end;
            }
            continue;
        }
        if (c == '&') {
            std::string decoded;
            const size_t used = DecodeReference(html, i, &decoded);
            if (used > 0) {
                text([&] { out += decoded; });
                i += used;
                continue;
            }
        }
        text([&] { out.push_back(c); });
        ++i;
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
}

}  // namespace service

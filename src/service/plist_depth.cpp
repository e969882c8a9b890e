#include "service/plist_depth.h"

#include "service/binary_plist.h"

namespace service {
namespace {

bool StartsWith(std::string_view text, std::size_t at, std::string_view prefix) {
    return text.compare(at, prefix.size(), prefix) == 0;
}

// Where the tag that opens at `at` ends (its '>'), skipping quoted
// attribute values; npos when it never does.
std::size_t TagEnd(std::string_view xml, std::size_t at) {
    char quote = 0;
    for (std::size_t i = at + 1; i < xml.size(); ++i) {
        const char c = xml[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i;
        }
    }
    return std::string_view::npos;
}

}  // namespace

bool XmlPlistFitsWithin(std::string_view xml, std::size_t most_depth, std::size_t most_nodes) {
    std::size_t depth = 0;
    std::size_t nodes = 0;
    std::size_t at = 0;
    while ((at = xml.find('<', at)) != std::string_view::npos) {
        std::size_t end;
        if (StartsWith(xml, at, "<!--")) {
            end = xml.find("-->", at + 4);
            if (end != std::string_view::npos) end += 2;
        } else if (StartsWith(xml, at, "<![CDATA[")) {
            end = xml.find("]]>", at + 9);
            if (end != std::string_view::npos) end += 2;
        } else if (StartsWith(xml, at, "<?") || StartsWith(xml, at, "<!")) {
            end = xml.find('>', at);
        } else {
            end = TagEnd(xml, at);
            if (end == std::string_view::npos) return true;  // unfinished: the parser refuses it
            if (xml[at + 1] == '/') {
                if (depth > 0) --depth;
            } else {
                if (++nodes > most_nodes) return false;
                if (xml[end - 1] != '/' && ++depth > most_depth) return false;
            }
        }
        if (end == std::string_view::npos) return true;
        at = end + 1;
    }
    return true;
}

bool PlistFitsWithin(std::string_view bytes, std::size_t most_depth, std::size_t most_nodes) {
    if (StartsWith(bytes, 0, "bplist")) {
        std::optional<BinaryPlist> plist = BinaryPlist::Open(bytes);
        return plist && plist->FitsWithin(most_depth, most_nodes);
    }
    return XmlPlistFitsWithin(bytes, most_depth, most_nodes);
}

}  // namespace service

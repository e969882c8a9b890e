#include "sample_typedstream.h"

#include <cstdint>

namespace sample {
namespace {

void PutLength(std::string* out, std::uint64_t length) {
    if (length < 0x80) {
        out->push_back(static_cast<char>(length));
    } else if (length <= 0xFFFF) {
        out->push_back(static_cast<char>(0x81));
        for (int i = 0; i < 2; ++i) out->push_back(static_cast<char>((length >> (8 * i)) & 0xFF));
    } else {
        out->push_back(static_cast<char>(0x82));
        for (int i = 0; i < 4; ++i) out->push_back(static_cast<char>((length >> (8 * i)) & 0xFF));
    }
}

void PutClass(std::string* out, std::string_view name, int version) {
    out->append("\x84\x84", 2);
    out->push_back(static_cast<char>(name.size()));
    out->append(name);
    out->push_back(static_cast<char>(version));
}

}  // namespace

std::string AttributedBody(std::string_view text) {
    // Header: version 4, "streamtyped", system version 1000.
    std::string out("\x04\x0bstreamtyped\x81\xe8\x03", 16);
    out.append("\x84\x01\x40", 3);  // an object follows
    out.push_back(static_cast<char>(0x84));
    PutClass(&out, "NSAttributedString", 0);
    PutClass(&out, "NSObject", 0);
    out.push_back(static_cast<char>(0x85));  // end of the class chain
    // The string: class NSString (version 1, superclass NSObject by
    // reference), then its bytes with type '+'.
    out.append("\x92\x84", 2);
    PutClass(&out, "NSString", 1);
    out.push_back(static_cast<char>(0x94));
    out.append("\x84\x01+", 3);
    PutLength(&out, text.size());
    out.append(text);
    out.push_back(static_cast<char>(0x86));
    // The attribute runs: one run over the whole text, no attributes.
    out.append("\x84\x02iI\x01", 5);
    PutLength(&out, text.size());
    static const char kNoAttributes[] = "\x92\x84\x84\x84\x0cNSDictionary\x00\x94\x84\x01i\x00\x86\x86";
    out.append(kNoAttributes, sizeof kNoAttributes - 1);
    return out;
}

}  // namespace sample

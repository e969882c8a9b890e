#include "sample_typedstream.h"

#include <cstdint>

namespace sample {
namespace {

// References count from 0x92: the first string or object met is 0x92, the
// next 0x93, and so on.
constexpr unsigned char kFirstReference = 0x92;
constexpr char kNew = '\x84';
constexpr char kNil = '\x85';
constexpr char kEnd = '\x86';

char Reference(int index) { return static_cast<char>(kFirstReference + index); }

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

// A new class with its name as a new shared string; its superclass follows.
void PutClass(std::string* out, std::string_view name, int version) {
    out->append({kNew, kNew});
    out->push_back(static_cast<char>(name.size()));
    out->append(name);
    out->push_back(static_cast<char>(version));
}

void PutNewType(std::string* out, std::string_view type) {
    out->push_back(kNew);
    out->push_back(static_cast<char>(type.size()));
    out->append(type);
}

// The string's bytes, the end of the string object, then one attribute run
// over the whole text with an empty dictionary, and the end of the
// attributed string. `object_type` and `ns_object` refer to the shared "@"
// and the NSObject class.
void PutTextAndRuns(std::string* out, std::string_view text, char object_type, char ns_object) {
    PutNewType(out, "+");
    PutLength(out, text.size());
    out->append(text);
    out->push_back(kEnd);
    PutNewType(out, "iI");
    out->push_back('\x01');
    PutLength(out, text.size());
    out->append({object_type, kNew});
    PutClass(out, "NSDictionary", 0);
    out->push_back(ns_object);
    PutNewType(out, "i");
    out->append({'\x00', kEnd, kEnd});
}

}  // namespace

std::string AttributedBody(std::string_view text, BodyLayout layout) {
    // Header: version 4, "streamtyped", system version 1000.
    std::string out("\x04\x0bstreamtyped\x81\xe8\x03", 16);
    if (layout == BodyLayout::kClassReference) {
        // Strings: "#" 0, NSString 1, NSObject 2, "@" 3, NSAttributedString 4.
        // Objects: NSString class 0, NSObject class 1, the attributed string
        // 2, its class 3, the text 4.
        PutNewType(&out, "#");
        PutClass(&out, "NSString", 1);
        PutClass(&out, "NSObject", 0);
        out.push_back(kNil);
        PutNewType(&out, "@");
        out.push_back(kNew);
        PutClass(&out, "NSAttributedString", 0);
        out.push_back(Reference(1));
        out.append({Reference(3), kNew, Reference(0)});
        PutTextAndRuns(&out, text, Reference(3), Reference(1));
        return out;
    }
    // Strings: "@" 0, NSAttributedString 1, NSObject 2. Objects: the
    // attributed string 0, its class 1, NSObject 2.
    PutNewType(&out, "@");
    out.push_back(kNew);
    PutClass(&out, "NSAttributedString", 0);
    PutClass(&out, "NSObject", 0);
    out.push_back(kNil);
    out.append({Reference(0), kNew});
    if (layout == BodyLayout::kMutableString) PutClass(&out, "NSMutableString", 1);
    PutClass(&out, "NSString", 1);
    out.push_back(Reference(2));
    PutTextAndRuns(&out, text, Reference(0), Reference(2));
    return out;
}

}  // namespace sample

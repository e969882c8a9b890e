#include "service/typedstream_text.h"

#include <algorithm>
#include <cstdint>

namespace service {
namespace {

constexpr std::string_view kMagic = "\x04\x0bstreamtyped";
// The attributed string's text follows the NSString (or NSMutableString)
// class name: the class version, a reference to its superclass, then the
// type code '+' (bytes with a length) and the length itself.
constexpr std::string_view kStringClasses[] = {"NSString", "NSMutableString"};
constexpr char kBytesType = '+';
// Class version and superclass reference take a few bytes at most.
constexpr size_t kTypeSearchWindow = 16;
// Integer tags of the stream: a following two- or four-byte little-endian value.
constexpr unsigned char kInt16Tag = 0x81;
constexpr unsigned char kInt32Tag = 0x82;

bool ReadLength(std::string_view blob, size_t* position, std::uint64_t* length) {
    if (*position >= blob.size()) return false;
    const auto byte = [&](size_t i) { return static_cast<std::uint64_t>(static_cast<unsigned char>(blob[i])); };
    const unsigned char tag = static_cast<unsigned char>(blob[*position]);
    size_t width = 0;
    if (tag == kInt16Tag) width = 2;
    if (tag == kInt32Tag) width = 4;
    if (width == 0) {
        if (tag >= 0x80) return false;  // other tags never start a length
        *length = tag;
        *position += 1;
        return true;
    }
    if (blob.size() - *position < width + 1) return false;
    *length = 0;
    for (size_t i = 0; i < width; ++i) *length |= byte(*position + 1 + i) << (8 * i);
    *position += width + 1;
    return true;
}

}  // namespace

std::string TypedstreamText(std::string_view blob) {
    if (blob.substr(0, kMagic.size()) != kMagic) return std::string();
    size_t class_end = std::string_view::npos;
    for (std::string_view name : kStringClasses) {
        const size_t found = blob.find(name, kMagic.size());
        if (found != std::string_view::npos && found < class_end) class_end = found + name.size();
    }
    if (class_end == std::string_view::npos) return std::string();
    const size_t window_end = std::min(blob.size(), class_end + kTypeSearchWindow);
    for (size_t i = class_end; i < window_end; ++i) {
        if (blob[i] != kBytesType) continue;
        size_t position = i + 1;
        std::uint64_t length = 0;
        if (!ReadLength(blob, &position, &length)) return std::string();
        if (length > blob.size() - position) return std::string();
        return std::string(blob.substr(position, static_cast<size_t>(length)));
    }
    return std::string();
}

}  // namespace service

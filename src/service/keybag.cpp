#include "service/keybag.h"

namespace service {
namespace {

constexpr size_t kHeaderSize = 8;  // tag and length

std::uint32_t BigEndian32(std::string_view bytes) {
    std::uint32_t value = 0;
    for (char byte : bytes) value = (value << 8) | static_cast<unsigned char>(byte);
    return value;
}

// Tags whose value is a four-byte number.
bool IsNumberTag(std::string_view tag) {
    for (const char* number : {"VERS", "TYPE", "ITER", "DPIC", "DPWT", "CLAS", "WRAP", "KTYP"}) {
        if (tag == number) return true;
    }
    return false;
}

bool CountIsSane(std::uint32_t count) { return count >= 1 && count <= kMostKeybagIterations; }

}  // namespace

std::optional<Keybag> ParseKeybag(std::string_view bytes) {
    Keybag keybag;
    bool has_double_count = false;
    bool seen_header_uuid = false;
    KeybagClassKey* group = nullptr;  // the class group being read, null in the header
    size_t at = 0;
    while (at < bytes.size()) {
        if (bytes.size() - at < kHeaderSize) return std::nullopt;
        const std::string_view tag = bytes.substr(at, 4);
        const std::uint32_t length = BigEndian32(bytes.substr(at + 4, 4));
        at += kHeaderSize;
        if (length > bytes.size() - at) return std::nullopt;
        const std::string_view value = bytes.substr(at, length);
        at += length;
        if (IsNumberTag(tag) && length != 4) return std::nullopt;

        if (tag == "UUID") {
            // The first UUID is the keybag's own; each further one opens the
            // group of the next class key.
            if (seen_header_uuid) {
                keybag.class_keys.emplace_back();
                group = &keybag.class_keys.back();
            }
            seen_header_uuid = true;
        } else if (group) {
            if (tag == "CLAS") group->protection_class = BigEndian32(value);
            if (tag == "WRAP") group->wrap = BigEndian32(value);
            if (tag == "WPKY") group->wrapped_key.assign(value);
        } else if (tag == "VERS") {
            keybag.version = BigEndian32(value);
        } else if (tag == "TYPE") {
            keybag.type = BigEndian32(value);
        } else if (tag == "SALT") {
            keybag.salt.assign(value);
        } else if (tag == "ITER") {
            keybag.iterations = BigEndian32(value);
        } else if (tag == "DPSL") {
            keybag.double_salt.assign(value);
        } else if (tag == "DPIC") {
            keybag.double_iterations = BigEndian32(value);
            has_double_count = true;
        }
    }
    if (keybag.salt.empty() || !CountIsSane(keybag.iterations)) return std::nullopt;
    if (keybag.has_double_step() != has_double_count) return std::nullopt;
    if (has_double_count && !CountIsSane(keybag.double_iterations)) return std::nullopt;
    return keybag;
}

}  // namespace service

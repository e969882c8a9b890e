/*
 * Edits the keybag bytes kept as BackupKeyBag data in a folder's Manifest.plist. ChangeKeybag
 * extracts those bytes, passes them to the caller's function and stores the result back as a
 * binary plist. SetKeybagNumber and FlipWrappedKey are meant to run inside that function. Both
 * walk the tag-length-value items with ForEachItem and overwrite bytes in place, leaving the
 * keybag's length unchanged. Each throws when it finds nothing to change, so no damage passes
 * silently.
 */
#include "keybag_damage.h"

#include "file_damage.h"

#include <plist/plist.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace corrupt {
namespace {

// Each item header is a four-character tag followed by a four-byte big-endian length.
constexpr size_t kItemHeader = 8;

struct PlistFree {
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using Plist = std::unique_ptr<void, PlistFree>;

// Reads the four bytes at `at` most significant first; the caller must make sure at + 4 is within
// the string.
std::uint32_t BigEndian32(const std::string& bytes, size_t at) {
    std::uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// Calls `visit` with each item's tag, the offset of its value and its length;
// stops where the keybag is cut short or `visit` returns true.
void ForEachItem(const std::string& keybag,
                 const std::function<bool(const std::string& tag, size_t at, std::uint32_t length)>& visit) {
    size_t at = 0;
    // The test is written as size minus offset, which cannot underflow: `at` never passes the
    // size, because a length reaching beyond the rest ends the walk first.
    while (keybag.size() - at >= kItemHeader) {
        const std::string tag = keybag.substr(at, 4);
        const std::uint32_t length = BigEndian32(keybag, at + 4);
        at += kItemHeader;
        // An item whose length runs past the end is not visited, and the walk stops there.
        if (length > keybag.size() - at) return;
        if (visit(tag, at, length)) return;
        at += length;
    }
}

}  // namespace

void ChangeKeybag(const std::string& folder, const std::function<void(std::string* keybag)>& change) {
    const std::string path = folder + "/Manifest.plist";
    const std::string bytes = ReadFile(path);
    plist_t parsed = nullptr;
    plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &parsed);
    Plist manifest(parsed);
    plist_t item = manifest ? plist_dict_get_item(parsed, "BackupKeyBag") : nullptr;
    if (!item || plist_get_node_type(item) != PLIST_DATA) throw std::runtime_error(path + " has no keybag");
    char* data = nullptr;
    uint64_t length = 0;
    plist_get_data_val(item, &data, &length);
    // A null data pointer falls back to an empty string instead of being read.
    std::string keybag(data ? data : "", static_cast<size_t>(length));
    std::free(data);
    change(&keybag);
    // A new data node replaces the old one, so `change` may also alter the keybag's length. The
    // rest of Manifest.plist is kept but is always written back in binary form.
    plist_dict_set_item(parsed, "BackupKeyBag", plist_new_data(keybag.data(), keybag.size()));
    char* out = nullptr;
    uint32_t out_length = 0;
    plist_to_bin(parsed, &out, &out_length);
    const std::string written(out ? out : "", out_length);
    std::free(out);
    WriteFile(path, written);
}

void SetKeybagNumber(std::string* keybag, const std::string& tag, std::uint32_t value) {
    bool found = false;
    ForEachItem(*keybag, [&](const std::string& item, size_t at, std::uint32_t length) {
        // Only a four-byte value under the named tag matches, and the first match is the one
        // changed.
        if (item != tag || length != 4) return false;
        // Writes the most significant byte first, so 10000 (0x2710) is stored as 00 00 27 10.
        for (size_t i = 0; i < 4; ++i) (*keybag)[at + i] = static_cast<char>((value >> (8 * (3 - i))) & 0xFF);
        found = true;
        return true;
    });
    if (!found) throw std::runtime_error("the keybag has no " + tag);
}

void FlipWrappedKey(std::string* keybag, std::uint32_t protection_class) {
    bool found = false;
    // The class is 0 until a CLAS item appears, and each UUID resets it. A WPKY therefore matches
    // only the CLAS inside its own group.
    std::uint32_t current_class = 0;
    ForEachItem(*keybag, [&](const std::string& tag, size_t at, std::uint32_t length) {
        if (tag == "UUID") current_class = 0;
        if (tag == "CLAS" && length == 4) current_class = BigEndian32(*keybag, at);
        // Only the first matching key is changed. Every bit of its byte at length / 2 is inverted,
        // which is byte 20 of a 40-byte key.
        if (tag != "WPKY" || current_class != protection_class || length == 0) return false;
        (*keybag)[at + length / 2] = static_cast<char>(~(*keybag)[at + length / 2]);
        found = true;
        return true;
    });
    if (!found) throw std::runtime_error("the keybag has no wrapped key of class " + std::to_string(protection_class));
}

}  // namespace corrupt

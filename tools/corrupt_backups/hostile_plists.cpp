#include "hostile_plists.h"

#include <plist/plist.h>

#include <cstdlib>
#include <memory>

namespace corrupt {
namespace {

constexpr char kMagic[] = "bplist00";

void BigEndian32(std::string& out, std::uint64_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

// A binary list of the objects given, the first one on top, with four-byte
// offsets and references.
std::string BinaryPlistOf(const std::string& objects_bytes, const std::string& offsets, std::uint64_t count) {
    std::string plist = kMagic + objects_bytes;
    const std::uint64_t table = plist.size();
    plist += offsets;
    plist += std::string(6, '\0') + "\x04\x04";
    for (std::uint64_t value : {count, std::uint64_t{0}, table}) {
        BigEndian32(plist, value >> 32);
        BigEndian32(plist, value & 0xFFFFFFFF);
    }
    return plist;
}

// Collects objects and their offsets as they are added.
struct ObjectWriter {
    std::string objects;
    std::string offsets;
    std::uint64_t count = 0;
    std::string& Next() {
        BigEndian32(offsets, sizeof kMagic - 1 + objects.size());
        ++count;
        return objects;
    }
    std::string Finish() const { return BinaryPlistOf(objects, offsets, count); }
};

struct PlistFree {
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};

}  // namespace

std::string NestedBinaryPlist(std::uint32_t depth, bool cyclic) {
    ObjectWriter writer;
    for (std::uint32_t i = 0; i < depth; ++i) {
        std::string& out = writer.Next();
        const bool innermost = i + 1 == depth;
        if (innermost && !cyclic) {
            out += '\xA0';
        } else {
            out += '\xA1';
            BigEndian32(out, innermost ? 0 : i + 1);
        }
    }
    return writer.Finish();
}

std::string FanningBinaryPlist(std::uint32_t levels) {
    ObjectWriter writer;
    for (std::uint32_t i = 0; i < levels; ++i) {
        std::string& out = writer.Next();
        out += '\xA2';
        BigEndian32(out, i + 1);
        BigEndian32(out, i + 1);
    }
    writer.Next() += '\x09';  // true
    return writer.Finish();
}

namespace {

// The marker of an array or string of `count` items, with a longer count
// following as a two-byte integer.
void Marker(std::string& out, int type, std::uint32_t count) {
    if (count < 15) {
        out += static_cast<char>(type << 4 | static_cast<int>(count));
        return;
    }
    out += static_cast<char>(type << 4 | 0x0F);
    out += '\x11';
    out += static_cast<char>(count >> 8 & 0xFF);
    out += static_cast<char>(count & 0xFF);
}

void Ascii(std::string& out, const std::string& text) {
    Marker(out, 0x5, static_cast<std::uint32_t>(text.size()));
    out += text;
}

}  // namespace

std::string SquareOfReferences(std::uint32_t width) {
    // Objects: 0 the dictionary, 1-3 its keys, 4-5 two of its values,
    // 6 the outer array, 7 the inner one, 8 the string they all reach.
    ObjectWriter writer;
    std::string& top = writer.Next();
    top += '\xD3';
    for (std::uint32_t ref : {1, 2, 3, 4, 5, 6}) BigEndian32(top, ref);
    for (const char* text : {"Device Name", "Serial Number", "Applications", "Square", "SQUARE0001"}) {
        Ascii(writer.Next(), text);
    }
    for (std::uint32_t inner : {7u, 8u}) {
        std::string& array = writer.Next();
        Marker(array, 0xA, width & 0xFFFF);
        for (std::uint32_t i = 0; i < (width & 0xFFFF); ++i) BigEndian32(array, inner);
    }
    Ascii(writer.Next(), "com.example.app");
    return writer.Finish();
}

std::string WithNulInString(const std::string& plist_bytes, const char* key, const std::string& before,
                            const std::string& after) {
    if (before.empty()) return std::string();
    plist_t parsed = nullptr;
    plist_from_memory(plist_bytes.data(), static_cast<uint32_t>(plist_bytes.size()), &parsed);
    std::unique_ptr<void, PlistFree> dict(parsed);
    if (!dict || plist_get_node_type(dict.get()) != PLIST_DICT) return std::string();
    // A character beyond ASCII makes libplist store the text as UTF-16;
    // U+0001 stands where the NUL goes, then its low byte is cleared.
    const std::string marked = before + "\x01" + after + " \xC3\xA9";
    plist_dict_set_item(dict.get(), key, plist_new_string(marked.c_str()));
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(dict.get(), &bytes, &length);
    std::string binary(bytes, length);
    std::free(bytes);
    const std::string utf16_marker = std::string("\0", 1) + before.back() + std::string("\0\x01", 2);
    const std::size_t at = binary.find(utf16_marker);
    if (at == std::string::npos) return std::string();
    binary[at + 3] = '\0';
    return binary;
}

}  // namespace corrupt

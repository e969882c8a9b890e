#include "service/plist_value.h"

#include "service/plist_depth.h"
#include "service/stored_file.h"
#include "service/time_text.h"

#include <cstdlib>
#include <cstring>

namespace service {
namespace {

// Info.plist carries the list of installed applications and can reach a few
// megabytes; nothing a backup holds at its top level comes near this.
constexpr std::uint64_t kPlistFileLimit = 64ull << 20;

plist_t Item(plist_t dict, const char* key) {
    if (!dict || plist_get_node_type(dict) != PLIST_DICT) return nullptr;
    return plist_dict_get_item(dict, key);
}

}  // namespace

PlistPtr ParsePlist(std::string_view bytes) {
    if (bytes.size() < 8 || bytes.size() > 0xFFFFFFFFu || !PlistFitsWithin(bytes)) return nullptr;
    plist_t root = nullptr;
    const uint32_t length = static_cast<uint32_t>(bytes.size());
    if (plist_is_binary(bytes.data(), length)) {
        plist_from_bin(bytes.data(), length, &root);
    } else {
        plist_from_xml(bytes.data(), length, &root);
    }
    return PlistPtr(root);
}

PlistPtr ReadPlistFile(const std::string& path) {
    std::string contents;
    if (!ReadSmallFile(path, kPlistFileLimit, &contents)) return nullptr;
    return ParsePlist(contents);
}

std::string DictString(plist_t dict, const char* key) {
    plist_t item = Item(dict, key);
    if (!item || plist_get_node_type(item) != PLIST_STRING) return std::string();
    // Not plist_get_string_val: it asserts that the text holds no NUL, and a
    // binary property list can say otherwise. The text ends at the first one,
    // as every C string made of it would.
    std::uint64_t length = 0;
    const char* text = plist_get_string_ptr(item, &length);
    if (!text) return std::string();
    return std::string(text, strnlen(text, static_cast<size_t>(length)));
}

std::optional<bool> DictBool(plist_t dict, const char* key) {
    plist_t item = Item(dict, key);
    if (!item || plist_get_node_type(item) != PLIST_BOOLEAN) return std::nullopt;
    uint8_t value = 0;
    plist_get_bool_val(item, &value);
    return value != 0;
}

std::optional<std::uint64_t> DictUint(plist_t dict, const char* key) {
    plist_t item = Item(dict, key);
    if (!item || plist_get_node_type(item) != PLIST_UINT) return std::nullopt;
    std::uint64_t value = 0;
    plist_get_uint_val(item, &value);
    return value;
}

std::optional<double> DictDate(plist_t dict, const char* key) {
    plist_t item = Item(dict, key);
    if (!item || plist_get_node_type(item) != PLIST_DATE) return std::nullopt;
    int32_t seconds = 0, microseconds = 0;
    plist_get_date_val(item, &seconds, &microseconds);
    // libplist counts from the Cocoa epoch.
    return UnixFromCocoa(seconds + microseconds / 1e6);
}

std::string DictData(plist_t dict, const char* key) {
    plist_t item = Item(dict, key);
    if (!item || plist_get_node_type(item) != PLIST_DATA) return std::string();
    char* bytes = nullptr;
    uint64_t length = 0;
    plist_get_data_val(item, &bytes, &length);
    std::string data(bytes ? bytes : "", bytes ? static_cast<size_t>(length) : 0);
    std::free(bytes);
    return data;
}

}  // namespace service

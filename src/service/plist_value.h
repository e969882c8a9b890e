// Reading property lists: an owning pointer, file loading (XML or binary)
// and typed lookups that give a fallback instead of failing.
#ifndef QUILLORY_SERVICE_PLIST_VALUE_H
#define QUILLORY_SERVICE_PLIST_VALUE_H

#include <plist/plist.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace service {

struct PlistFree {
    void operator()(plist_t node) const {
        if (node) plist_free(node);
    }
};
using PlistPtr = std::unique_ptr<void, PlistFree>;

// Parses XML or binary property-list bytes; null when they are neither.
PlistPtr ParsePlist(std::string_view bytes);
// Reads and parses a property-list file of reasonable size.
PlistPtr ReadPlistFile(const std::string& path);

// Lookups in a dictionary; each returns the fallback when the key is missing
// or holds another type.
std::string DictString(plist_t dict, const char* key);
std::optional<bool> DictBool(plist_t dict, const char* key);
std::optional<std::uint64_t> DictUint(plist_t dict, const char* key);
// A date item as Unix seconds.
std::optional<double> DictDate(plist_t dict, const char* key);
// The bytes of a data item.
std::string DictData(plist_t dict, const char* key);

}  // namespace service

#endif

#include "service/keyed_archive.h"

#include "service/plist_value.h"

namespace service {

std::optional<std::int64_t> ArchivedFileSize(std::string_view blob) {
    PlistPtr archive = ParsePlist(blob);
    if (!archive || plist_get_node_type(archive.get()) != PLIST_DICT) return std::nullopt;
    plist_t objects = plist_dict_get_item(archive.get(), "$objects");
    plist_t top = plist_dict_get_item(archive.get(), "$top");
    if (!objects || plist_get_node_type(objects) != PLIST_ARRAY || !top ||
        plist_get_node_type(top) != PLIST_DICT) {
        return std::nullopt;
    }
    plist_t root = plist_dict_get_item(top, "root");
    if (!root || plist_get_node_type(root) != PLIST_UID) return std::nullopt;
    uint64_t index = 0;
    plist_get_uid_val(root, &index);
    if (index >= plist_array_get_size(objects)) return std::nullopt;
    plist_t file = plist_array_get_item(objects, static_cast<uint32_t>(index));
    std::optional<std::uint64_t> size = DictUint(file, "Size");
    if (!size || *size > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
    return static_cast<std::int64_t>(*size);
}

}  // namespace service

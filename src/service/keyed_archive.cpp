#include "service/keyed_archive.h"

#include "service/plist_value.h"

namespace service {
namespace {

// The root object of an archive: $top's "root" UID resolved through
// $objects. Null when the blob is no keyed archive.
plist_t ArchiveRoot(plist_t archive) {
    if (!archive || plist_get_node_type(archive) != PLIST_DICT) return nullptr;
    plist_t objects = plist_dict_get_item(archive, "$objects");
    plist_t top = plist_dict_get_item(archive, "$top");
    if (!objects || plist_get_node_type(objects) != PLIST_ARRAY || !top || plist_get_node_type(top) != PLIST_DICT) {
        return nullptr;
    }
    plist_t root = plist_dict_get_item(top, "root");
    if (!root || plist_get_node_type(root) != PLIST_UID) return nullptr;
    uint64_t index = 0;
    plist_get_uid_val(root, &index);
    if (index >= plist_array_get_size(objects)) return nullptr;
    return plist_array_get_item(objects, static_cast<uint32_t>(index));
}

std::optional<std::int64_t> DictInt64(plist_t dict, const char* key) {
    std::optional<std::uint64_t> value = DictUint(dict, key);
    if (!value || *value > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
    return static_cast<std::int64_t>(*value);
}

}  // namespace

std::optional<std::int64_t> ArchivedFileSize(std::string_view blob) {
    PlistPtr archive = ParsePlist(blob);
    return DictInt64(ArchiveRoot(archive.get()), "Size");
}

ArchivedFileFacts ReadArchivedFileFacts(std::string_view blob) {
    PlistPtr archive = ParsePlist(blob);
    plist_t file = ArchiveRoot(archive.get());
    ArchivedFileFacts facts;
    facts.size = DictInt64(file, "Size");
    for (const char* key : {"Birth", "LastModified"}) {
        std::optional<std::int64_t> time = DictInt64(file, key);
        if (time && *time > 0) {
            facts.unix_time = time;
            break;
        }
    }
    return facts;
}

}  // namespace service

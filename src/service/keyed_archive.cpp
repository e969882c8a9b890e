#include "service/keyed_archive.h"

#include "service/plist_value.h"

namespace service {
namespace {

// The object a UID item refers to, or null.
plist_t Dereference(plist_t objects, plist_t uid) {
    if (!uid || plist_get_node_type(uid) != PLIST_UID) return nullptr;
    uint64_t index = 0;
    plist_get_uid_val(uid, &index);
    if (index >= plist_array_get_size(objects)) return nullptr;
    return plist_array_get_item(objects, static_cast<uint32_t>(index));
}

}  // namespace

std::optional<ArchivedFile> ReadArchivedFile(std::string_view blob) {
    PlistPtr archive = ParsePlist(blob);
    if (!archive || plist_get_node_type(archive.get()) != PLIST_DICT) return std::nullopt;
    plist_t objects = plist_dict_get_item(archive.get(), "$objects");
    plist_t top = plist_dict_get_item(archive.get(), "$top");
    if (!objects || plist_get_node_type(objects) != PLIST_ARRAY || !top ||
        plist_get_node_type(top) != PLIST_DICT) {
        return std::nullopt;
    }
    plist_t file = Dereference(objects, plist_dict_get_item(top, "root"));
    if (!file || plist_get_node_type(file) != PLIST_DICT) return std::nullopt;
    ArchivedFile facts;
    std::optional<std::uint64_t> size = DictUint(file, "Size");
    if (size && *size <= static_cast<std::uint64_t>(INT64_MAX)) facts.size = static_cast<std::int64_t>(*size);
    // An archived NSData: {"NS.data": bytes}.
    facts.encryption_key = DictData(Dereference(objects, plist_dict_get_item(file, "EncryptionKey")), "NS.data");
    return facts;
}

}  // namespace service

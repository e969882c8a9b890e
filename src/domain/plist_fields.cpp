#include "domain/plist_fields.h"

#include "service/deleted_mark.h"

#include <cstring>

wxString TextOf(plist_t node) {
    if (!node || plist_get_node_type(node) != PLIST_STRING) return wxString();
    std::uint64_t length = 0;
    const char* text = plist_get_string_ptr(node, &length);
    if (!text || length == 0) return wxString();
    return wxString::FromUTF8(text, static_cast<size_t>(length));
}

wxString ReadText(plist_t dict, const char* key) {
    if (!dict || plist_get_node_type(dict) != PLIST_DICT) return wxString();
    return TextOf(plist_dict_get_item(dict, key));
}

std::uint64_t ReadNumber(plist_t dict, const char* key) {
    if (!dict || plist_get_node_type(dict) != PLIST_DICT) return 0;
    plist_t item = plist_dict_get_item(dict, key);
    std::uint64_t value = 0;
    if (item && plist_get_node_type(item) == PLIST_UINT) plist_get_uint_val(item, &value);
    return value;
}

DeletedMark ReadDeletedMark(plist_t dict) {
    if (!dict || plist_get_node_type(dict) != PLIST_DICT) return DeletedMark::kLive;
    plist_t item = plist_dict_get_item(dict, service::kDeletedKey);
    if (!item || plist_get_node_type(item) != PLIST_STRING) return DeletedMark::kLive;
    const char* text = plist_get_string_ptr(item, nullptr);
    if (!text) return DeletedMark::kLive;
    if (std::strcmp(text, service::kRecentlyDeleted) == 0) return DeletedMark::kRecentlyDeleted;
    if (std::strcmp(text, service::kCarved) == 0) return DeletedMark::kCarved;
    return DeletedMark::kLive;
}

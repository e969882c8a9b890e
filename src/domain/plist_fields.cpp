#include "domain/plist_fields.h"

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

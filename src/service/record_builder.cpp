#include "service/record_builder.h"

#include "service/utf8_text.h"

#include <string>

namespace service {

RecordDict& RecordDict::Text(const char* key, std::string_view value) {
    const std::string text = RepairUtf8(value);
    plist_dict_set_item(dict_.get(), key, plist_new_string(text.c_str()));
    return *this;
}

RecordDict& RecordDict::Text(const char* key, const std::string& value) {
    // Valid text holds no NUL, so its C string is the whole of it.
    if (!IsValidUtf8(value)) return Text(key, std::string_view(value));
    plist_dict_set_item(dict_.get(), key, plist_new_string(value.c_str()));
    return *this;
}

RecordDict& RecordDict::Uint(const char* key, std::uint64_t value) {
    plist_dict_set_item(dict_.get(), key, plist_new_uint(value));
    return *this;
}

RecordDict& RecordDict::Child(const char* key, PlistPtr child) {
    plist_dict_set_item(dict_.get(), key, child.release());
    return *this;
}

void RecordArray::Append(PlistPtr item) { plist_array_append_item(array_.get(), item.release()); }

}  // namespace service

// Builds the property-list dictionaries that GetKindData returns. Every text
// goes through the UTF-8 repair on its way in, so no caller can hand broken
// text downstream.
#ifndef QUILLORY_SERVICE_RECORD_BUILDER_H
#define QUILLORY_SERVICE_RECORD_BUILDER_H

#include "service/plist_value.h"

#include <cstdint>
#include <string_view>

namespace service {

class RecordDict {
public:
    RecordDict() : dict_(plist_new_dict()) {}

    RecordDict& Text(const char* key, std::string_view value);
    // The common case of text that is already a string: no copy when valid.
    RecordDict& Text(const char* key, const std::string& value);
    RecordDict& Text(const char* key, const char* value) { return Text(key, std::string_view(value)); }
    RecordDict& Uint(const char* key, std::uint64_t value);
    // Takes ownership of a finished dictionary or array.
    RecordDict& Child(const char* key, PlistPtr child);

    PlistPtr Release() { return std::move(dict_); }

private:
    PlistPtr dict_;
};

// An array that takes finished records.
class RecordArray {
public:
    RecordArray() : array_(plist_new_array()) {}
    void Append(PlistPtr item);
    PlistPtr Release() { return std::move(array_); }

private:
    PlistPtr array_;
};

}  // namespace service

#endif

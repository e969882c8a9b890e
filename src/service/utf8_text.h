// Text that leaves the service is valid UTF-8: database columns may hold any
// bytes, and a broken sequence must not reach a property list.
#ifndef QUILLORY_SERVICE_UTF8_TEXT_H
#define QUILLORY_SERVICE_UTF8_TEXT_H

#include <string>
#include <string_view>

namespace service {

// The text with every invalid byte sequence (and every NUL, which would cut a
// C string short) replaced by U+FFFD, one replacement per maximal invalid
// subpart as Unicode recommends. Valid input comes back unchanged.
std::string RepairUtf8(std::string_view bytes);

bool IsValidUtf8(std::string_view bytes);

}  // namespace service

#endif

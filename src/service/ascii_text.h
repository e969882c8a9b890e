// Case folding for names that are ASCII by definition: SQLite table and
// column names, file extensions, property labels. Bytes outside ASCII (parts
// of UTF-8 sequences) are left as they are, whatever the process's locale.
#ifndef QUILLORY_SERVICE_ASCII_TEXT_H
#define QUILLORY_SERVICE_ASCII_TEXT_H

#include <string>
#include <string_view>

namespace service {

std::string AsciiLower(std::string_view text);

}  // namespace service

#endif

// The MIME type of a stored file: attachments are kept without an extension,
// so the type comes from the database's uniform type identifier or from the
// file's first bytes.
#ifndef QUILLORY_SERVICE_FILE_TYPE_H
#define QUILLORY_SERVICE_FILE_TYPE_H

#include <cstddef>
#include <string>
#include <string_view>

namespace service {

// How many leading bytes MimeTypeOfBytes looks at.
constexpr std::size_t kFileTypeHeadBytes = 32;

// The MIME type of a uniform type identifier ("public.jpeg"), or empty when
// it is not one the devices send.
std::string MimeTypeOfUti(std::string_view uti);

// The MIME type the first bytes of a file announce, or empty when they are
// not of a known kind. Reads no further than `head`.
std::string MimeTypeOfBytes(std::string_view head);

}  // namespace service

#endif

// File names the service hands out for media: one plain name that cannot
// lead out of the folder it is written to.
#ifndef QUILLORY_SERVICE_SAFE_FILE_NAME_H
#define QUILLORY_SERVICE_SAFE_FILE_NAME_H

#include <string>
#include <string_view>

namespace service {

// `name` as valid UTF-8 without '/', '\\' or control characters (each
// becomes '_'), without ".." (runs of dots become one), not starting with a
// dot, and short enough for every file system; never empty.
std::string SafeFileName(std::string_view name);

// `title` + "." + `extension`, unless the title already ends with it; then
// made safe.
std::string SafeFileName(std::string_view title, std::string_view extension);

// The extension of a path's last part, without its dot ("m4a"), or empty.
std::string ExtensionOf(std::string_view path);
// The last part of a path.
std::string_view BaseNameOf(std::string_view path);

}  // namespace service

#endif

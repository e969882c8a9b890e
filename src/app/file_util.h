// File system operations and the one display form of byte counts.
#ifndef QUILLORY_APP_FILE_UTIL_H
#define QUILLORY_APP_FILE_UTIL_H

#include <wx/string.h>

#include <cstdint>

class FileUtil {
public:
    virtual ~FileUtil() = default;

    // Creates one folder level; an existing folder or a failure is not reported.
    static void MakeDir(const wxString& path);
    // "512.0 B", "1.5 KB", "1024.0 KB", "1.0 MB", "5120.0 GB": the unit is
    // chosen before rounding and one digit always follows the point.
    static wxString FormatSize(std::uint64_t bytes);
};

#endif

// The program's folders: where the executable runs from and the installation
// folder above it.
#ifndef QUILLORY_APP_APP_UTIL_H
#define QUILLORY_APP_APP_UTIL_H

#include <wx/string.h>

class AppUtil {
public:
    virtual ~AppUtil() = default;

    // The folder of the running executable, with forward slashes. Taken from
    // the running process, not argv[0], which has no folder when the program
    // is started from PATH.
    static wxString GetAppDir();
    // The parent of the executable's folder.
    static wxString GetInstallDir();

    // The folder part of a path: backslashes become "/", then the text before
    // the last "/" (empty when there is none).
    static wxString ParentOf(const wxString& path);
};

#endif

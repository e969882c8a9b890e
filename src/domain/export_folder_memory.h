// The folder the last export went to, remembered in the user's data folder
// beside the language file, so the folder dialog opens where the user was.
#ifndef QUILLORY_DOMAIN_EXPORT_FOLDER_MEMORY_H
#define QUILLORY_DOMAIN_EXPORT_FOLDER_MEMORY_H

#include <wx/string.h>

class ExportFolderMemory {
public:
    virtual ~ExportFolderMemory() = default;

    // Where the folder dialog starts: the remembered folder while it exists,
    // else the user's documents folder.
    static wxString StartFolder();
    static void Remember(const wxString& folder);

    // The same against a given file.
    static wxString StartFolderFrom(const wxString& path);
    static void RememberIn(const wxString& path, const wxString& folder);

    static wxString FilePath();
};

#endif

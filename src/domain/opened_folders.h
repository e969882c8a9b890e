// The backup folders the user opened from the backup list, kept in a file
// of the user's data folder so that they are listed again at the next start:
// one folder a line, UTF-8, oldest first.
#ifndef QUILLORY_DOMAIN_OPENED_FOLDERS_H
#define QUILLORY_DOMAIN_OPENED_FOLDERS_H

#include <wx/string.h>

#include <vector>

class OpenedFolders {
public:
    explicit OpenedFolders(const wxString& file_path) : file_path_(file_path) {}

    // The folders kept; none when the file is missing or cannot be read.
    std::vector<wxString> Read() const;
    // Keeps the folders, each once, in this order; false when the file
    // cannot be written.
    bool Write(const std::vector<wxString>& folders) const;
    // Keeps one more folder after the others, unless it is kept already.
    bool Add(const wxString& folder) const;

private:
    wxString file_path_;
};

#endif

// The folder an export writes into: never one inside a backup (a page or a
// memo named like Manifest.db would destroy it), and made private when the
// export creates it.
#ifndef QUILLORY_DOMAIN_EXPORT_DESTINATION_H
#define QUILLORY_DOMAIN_EXPORT_DESTINATION_H

#include <wx/string.h>

#include <string>
#include <vector>

class ExportDestination {
public:
    virtual ~ExportDestination() = default;

    // Whether `folder`, or one of the folders above it, is one of
    // `backup_folders`. Folders are compared by device and inode, so links,
    // ".." and other spellings of a backup's folder are seen through; the
    // part of `folder` that does not exist yet cannot be a backup.
    static bool IsAtOrUnder(const wxString& folder, const std::vector<std::string>& backup_folders);
    // The same against every backup the program knows of.
    static bool IsInBackup(const wxString& folder);

    // Creates `folder` and the folders missing above it, each readable by the
    // user alone (0700). True when the folder exists afterwards.
    static bool MakeFolders(const wxString& folder);
};

#endif

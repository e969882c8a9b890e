// Names of the media files one export writes into the chosen folder. A name
// from a backup becomes one plain file name, so nothing is written outside
// the folder; a name this export has already written gets a numbered suffix,
// so two photos called IMG_0001.JPG both survive.
#ifndef QUILLORY_DOMAIN_EXPORT_FILE_NAMES_H
#define QUILLORY_DOMAIN_EXPORT_FILE_NAMES_H

#include <wx/string.h>

#include <string>
#include <unordered_set>

class ExportFileNames {
public:
    virtual ~ExportFileNames() = default;

    // `name` as a single file name that FAT, exFAT and NTFS accept too: path
    // separators, control characters and : * ? " < > | become "_", and a
    // name that is empty or only dots ("", ".", "..") has its dots replaced
    // too; dots and blanks at the end are dropped ("photo. " -> "photo"). A
    // name Windows keeps for a device ("CON", "NUL.m4a", "com1.txt") gets "_"
    // after its stem ("NUL_.m4a"). A name that is already safe is unchanged.
    static wxString MakeSafe(const wxString& name);
    // "IMG_0001.JPG" -> "IMG_0001 (n).JPG"; the suffix goes before the last
    // extension, or at the end when there is none.
    static wxString WithNumber(const wxString& name, int number);

    // The safe form of `name`, numbered when that name is already claimed by
    // this export. Neither letter case nor the Unicode form (composed or
    // decomposed accents) tells names apart, as on the file systems where
    // the pages are usually opened.
    wxString Unclaimed(const wxString& name) const;
    // Marks a name as written by this export.
    void Claim(const wxString& name);

private:
    bool IsClaimed(const wxString& name) const;

    std::unordered_set<std::string> claimed_;  // folded keys
};

#endif

// What the top-level property lists of a backup folder tell: the device,
// the backup date, whether the backup is encrypted, and the facts the
// backup list shows about the selected backup.
#ifndef QUILLORY_SERVICE_BACKUP_INFO_H
#define QUILLORY_SERVICE_BACKUP_INFO_H

#include <optional>
#include <string>

namespace service {

struct BackupInfo {
    std::string folder;
    std::string device_name;
    std::string serial;
    std::optional<double> backup_date;  // Unix seconds
    bool encrypted = false;
    std::string model;         // "iPhone 13 Pro" when the backup names it, else "iPhone14,2"
    std::string ios_version;   // "17.4"
    std::string phone_number;  // empty when the device has none
    // False when Info.plist is there but cannot be read: the backup is
    // listed under its folder's name, and opening it is refused.
    bool readable = true;
};

// Whether the folder looks like a backup: Info.plist and a manifest.
bool IsBackupFolder(const std::string& folder);

// Null when Info.plist is missing: such a folder is no backup. When it is
// there but cannot be parsed (damaged, or too large or deep to parse
// safely), the backup is still listed, unreadable, so that it does not
// vanish without a word.
std::optional<BackupInfo> ReadBackupInfo(const std::string& folder);

}  // namespace service

#endif

// What the top-level property lists of a backup folder tell: the device,
// the backup date and whether the backup is encrypted.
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
};

// Whether the folder looks like a backup: Info.plist and a manifest.
bool IsBackupFolder(const std::string& folder);

// Null when Info.plist is missing or cannot be parsed; such a folder is not
// listed, as nothing would name it.
std::optional<BackupInfo> ReadBackupInfo(const std::string& folder);

}  // namespace service

#endif

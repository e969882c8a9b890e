// Finds the backups on this computer: the folders of QUILLORY_BACKUP_PATH
// when it is set, else the places where iTunes and Finder keep them.
#ifndef QUILLORY_SERVICE_BACKUP_FINDER_H
#define QUILLORY_SERVICE_BACKUP_FINDER_H

#include "service/backup_info.h"

#include <string>
#include <vector>

namespace service {

// The folders to look in, in order. Each is a backup folder or a folder of
// backup folders.
std::vector<std::string> BackupSearchList();

// Every backup found in the search list, each folder once, newest first
// (backups without a date last, then by folder).
std::vector<BackupInfo> FindBackups(const std::vector<std::string>& search_list);

}  // namespace service

#endif

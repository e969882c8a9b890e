// Finds the backups on this computer: the folders of QUILLORY_BACKUP_PATH
// when it is set, else the places where iTunes and Finder keep them.
#ifndef QUILLORY_SERVICE_BACKUP_FINDER_H
#define QUILLORY_SERVICE_BACKUP_FINDER_H

#include "service/backup_info.h"

#include <string>
#include <vector>

namespace service {

// The folders to look in, in order. Each is a backup folder or a folder of
// backup folders. QUILLORY_BACKUP_PATH, when set, is the list (split at ':',
// ';' on Windows, unless it names one existing folder as a whole); else the
// usual places.
std::vector<std::string> BackupSearchList();
// Where iTunes and Finder keep backups, whatever QUILLORY_BACKUP_PATH says.
std::vector<std::string> UsualBackupPlaces();

// The folder's path with links and dots resolved, to tell two spellings of
// one folder apart from two folders; the path as given when it cannot be.
std::string CanonicalFolder(const std::string& folder);

// The backup folders of the search list, each once, in list order.
std::vector<std::string> ListBackupFolders(const std::vector<std::string>& search_list);

// Every backup found in the search list, each folder once, newest first
// (backups without a date last, then by folder).
std::vector<BackupInfo> FindBackups(const std::vector<std::string>& search_list);

}  // namespace service

#endif

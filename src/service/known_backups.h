// The backup folders this process must never write into.
#ifndef QUILLORY_SERVICE_KNOWN_BACKUPS_H
#define QUILLORY_SERVICE_KNOWN_BACKUPS_H

#include <string>
#include <vector>

namespace service {

// The folders of every backup the finder lists now, in the search list and
// in the usual places, and of every backup the service has listed in this
// run (the one being read among them, even when it was moved since).
std::vector<std::string> KnownBackupFolders();

}  // namespace service

#endif

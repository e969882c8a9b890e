// How much room a backup takes on the disk: what the backup list tells the
// user before a scan copies or decrypts anything.
#ifndef QUILLORY_SERVICE_BACKUP_SIZE_H
#define QUILLORY_SERVICE_BACKUP_SIZE_H

#include <cstdint>
#include <string>

namespace service {

// The sizes of the regular files in the folder and below, added up. Links
// are not followed, and a part that cannot be read counts as nothing.
std::uint64_t BackupSizeOnDisk(const std::string& folder);

}  // namespace service

#endif

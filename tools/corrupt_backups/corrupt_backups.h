// A corpus of damaged backups: sample backups copied once per way of
// breaking them, each copy broken in that one way only, for checking that a
// reader survives what full disks, interrupted syncs and bad copies leave.
#ifndef QUILLORY_CORRUPT_BACKUPS_H
#define QUILLORY_CORRUPT_BACKUPS_H

#include "sample_backup.h"

#include <cstdint>
#include <string>
#include <vector>

namespace corrupt {

struct WrittenVariant {
    std::string name;           // also the folder's name
    std::string folder;         // the damaged backup
    std::string password_file;  // encrypted ones: OUT/<name>.password; else empty
    int ios = 0;                // of the backup it was copied from
    sample::SampleSummary summary;  // what that backup holds before the damage
};

// Writes every variant into out/<name>/ (out is created; it should be new or
// empty). The same seed gives the same bytes. False with a message when
// something could not be written.
bool WriteCorruptBackups(const std::string& out, std::uint64_t seed, std::vector<WrittenVariant>* written,
                         std::string* error);

}  // namespace corrupt

#endif

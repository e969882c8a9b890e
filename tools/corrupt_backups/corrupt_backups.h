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

struct CorpusOptions {
    std::uint64_t seed = 1;         // of the records and of the random damage
    std::vector<std::string> only;  // the variants to write; empty: every one
};

// The names of all variants, in the order they are written.
std::vector<std::string> VariantNames();

// Writes the variants into out/<name>/ (out is created; it should be new or
// empty). The same seed gives the same bytes for a variant, whichever others
// are written with it. False with a message when something could not be
// written or `only` names no variant.
bool WriteCorruptBackups(const std::string& out, const CorpusOptions& options, std::vector<WrittenVariant>* written,
                         std::string* error);

}  // namespace corrupt

#endif

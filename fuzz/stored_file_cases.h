// The files of a backup that the stored-file target replaces with fuzzed
// bytes, each with the kinds that read it. The first byte of an input picks
// the case; the rest is the file. The seed maker writes one seed per case
// from the same sample backups, so both sides agree on the layout.
#ifndef QUILLORY_FUZZ_STORED_FILE_CASES_H
#define QUILLORY_FUZZ_STORED_FILE_CASES_H

#include <string>
#include <vector>

namespace fuzz {

struct StoredFileCase {
    int ios;                 // of the sample backup that holds the file
    const char* domain;      // empty for the backup's own files
    const char* path;        // relative path, or the name in the backup folder
    std::vector<int> kinds;  // read after the file is replaced
};

const std::vector<StoredFileCase>& StoredFileCases();

// Writes a sample backup with only the builder's awkward records (small
// files mutate faster), encrypted with quick key derivation when a
// password is given; the cases expect the plain ones. False with a message
// on standard error when it cannot.
bool WriteSmallSampleBackup(const std::string& folder, int ios, const std::string& password = std::string());

// The file of the case inside the backup folder; empty when the backup
// does not hold it.
std::string CaseFilePath(const std::string& backup_folder, const StoredFileCase& stored_case);

}  // namespace fuzz

#endif

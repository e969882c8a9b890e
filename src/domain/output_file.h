// One file an export writes. It is made under a temporary name of its own in
// the destination folder and takes its final name only once it is complete:
// nothing already in the folder (a link, a pipe, a file of the user's) is
// ever opened for writing, and an export that is killed or fails leaves no
// cut file under a name the user would take for a whole one.
#ifndef QUILLORY_DOMAIN_OUTPUT_FILE_H
#define QUILLORY_DOMAIN_OUTPUT_FILE_H

#include "tool/nk_tool.h"

#include <cstdint>
#include <string>
#include <string_view>

class OutputFile {
public:
    // Creates the temporary file (mode 0600) in the folder of `final_path`,
    // a UTF-8 path; stream() is null when it cannot be made.
    explicit OutputFile(std::string final_path);
    // Removes the temporary file unless it was committed.
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    FILE* stream() const { return file_.get(); }
    // The modification time the file gets at Commit, in seconds since 1970,
    // instead of the time it was written; 0 (the default) keeps that. A time
    // past the year 9999 is no time a file system keeps and is ignored.
    void SetModificationTime(std::uint64_t unix_seconds) { modification_time_ = unix_seconds; }
    // Closes the file and renames it over the final name, replacing what had
    // that name (the entry itself, never what a link points to). False, with
    // nothing left behind, when a write, the close or the rename failed.
    bool Commit();
    // The system's error number of what failed: the creation, a write the
    // caller reports with Failed, the close or the rename; 0 before a failure.
    int error() const { return error_; }
    void Failed(int error) {
        if (error_ == 0) error_ = error;
    }

    // Whether a file name is one this class gives its temporary files, as an
    // interrupted export may leave them: ".quillory-partial-" and six
    // letters or digits.
    static bool IsTemporaryName(std::string_view file_name);

private:
    void Discard();
    void ApplyModificationTime();

    std::string final_path_;
    std::string temp_path_;
    UniqueFile file_;
    std::uint64_t modification_time_ = 0;
    int error_ = 0;
};

#endif

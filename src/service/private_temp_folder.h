// A folder of our own for copies of backup files (databases with a -wal are
// read from a copy, never in the backup). Created with mode 0700 under the
// system's temporary folder and removed with everything in it when the object
// goes: the service's owner frees the service, after its last read, before
// the process ends.
#ifndef QUILLORY_SERVICE_PRIVATE_TEMP_FOLDER_H
#define QUILLORY_SERVICE_PRIVATE_TEMP_FOLDER_H

#include <memory>
#include <string>

namespace service {

class PrivateTempFolder {
public:
    // Null when no folder could be made.
    static std::unique_ptr<PrivateTempFolder> Create();
    ~PrivateTempFolder();
    PrivateTempFolder(const PrivateTempFolder&) = delete;
    PrivateTempFolder& operator=(const PrivateTempFolder&) = delete;

    const std::string& path() const { return path_; }

private:
    explicit PrivateTempFolder(std::string path) : path_(std::move(path)) {}
    std::string path_;
};

}  // namespace service

#endif

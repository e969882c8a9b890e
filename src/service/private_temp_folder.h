// A folder of our own under the system's temporary folder (mode 0700, named
// with the process's id), where database images too large for memory live
// as unnamed files. Removed with everything in it when the object goes: the
// service's owner frees the service, after its last read, before the process
// ends. A folder left by a run that was killed goes at the start of a later
// one.
#ifndef QUILLORY_SERVICE_PRIVATE_TEMP_FOLDER_H
#define QUILLORY_SERVICE_PRIVATE_TEMP_FOLDER_H

#include <memory>
#include <string>

namespace service {

class PrivateTempFolder {
public:
    // Null when no folder could be made.
    static std::unique_ptr<PrivateTempFolder> Create();
    // Removes the folders of earlier runs whose process no longer runs.
    static void RemoveLeftByEndedRuns();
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

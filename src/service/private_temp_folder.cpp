#include "service/private_temp_folder.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <set>
#include <system_error>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace service {
namespace {

void RemoveTree(const std::string& path) {
    // A read still running on another thread (the process may be ending
    // under it) can add a file while the folder is emptied, and the folder
    // then refuses to go; once the folder is gone nothing can be added.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::error_code error;
        std::filesystem::remove_all(path, error);
        if (!error) return;
    }
}

// The folders alive in this process. The service itself is never torn down
// at exit (a scan may still run on its worker thread when the window closes),
// so the folders are removed by this list's own destructor instead.
class LiveFolders {
public:
    static LiveFolders& Get() {
        static LiveFolders folders;
        return folders;
    }
    void Add(const std::string& path) {
        std::lock_guard<std::mutex> lock(mutex_);
        paths_.insert(path);
    }
    void Remove(const std::string& path) {
        std::lock_guard<std::mutex> lock(mutex_);
        paths_.erase(path);
    }
    ~LiveFolders() {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const std::string& path : paths_) RemoveTree(path);
    }

private:
    std::mutex mutex_;
    std::set<std::string> paths_;
};

std::string MakeUniqueFolder() {
    std::error_code error;
    std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error) base = "/tmp";
#ifdef _WIN32
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::filesystem::path candidate =
            base / ("quillory-" + std::to_string(std::rand()) + std::to_string(attempt));
        if (std::filesystem::create_directory(candidate, error)) return candidate.string();
    }
    return std::string();
#else
    std::string pattern = (base / "quillory-XXXXXX").string();
    // mkdtemp creates the folder with mode 0700.
    if (!mkdtemp(pattern.data())) return std::string();
    return pattern;
#endif
}

}  // namespace

std::unique_ptr<PrivateTempFolder> PrivateTempFolder::Create() {
    LiveFolders& live = LiveFolders::Get();  // constructed before any folder exists
    std::string path = MakeUniqueFolder();
    if (path.empty()) return nullptr;
    live.Add(path);
    return std::unique_ptr<PrivateTempFolder>(new PrivateTempFolder(std::move(path)));
}

PrivateTempFolder::~PrivateTempFolder() {
    RemoveTree(path_);
    LiveFolders::Get().Remove(path_);
}

}  // namespace service

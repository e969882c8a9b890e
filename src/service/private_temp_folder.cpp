#include "service/private_temp_folder.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#ifndef _WIN32
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace service {
namespace {

void RemoveTree(const std::string& path) {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

constexpr char kFolderPrefix[] = "quillory-";
constexpr size_t kRandomPartSize = 6;  // the XXXXXX of mkdtemp

std::filesystem::path TempBase() {
    std::error_code error;
    std::filesystem::path base = std::filesystem::temp_directory_path(error);
    return error ? std::filesystem::path("/tmp") : base;
}

std::string MakeUniqueFolder() {
    const std::filesystem::path base = TempBase();
#ifdef _WIN32
    std::error_code error;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::filesystem::path candidate =
            base / ("quillory-" + std::to_string(std::rand()) + std::to_string(attempt));
        if (std::filesystem::create_directory(candidate, error)) return candidate.string();
    }
    return std::string();
#else
    // The process's id in the name tells a later run whether the folder's
    // owner still runs.
    std::string pattern = (base / (kFolderPrefix + std::to_string(getpid()) + "-XXXXXX")).string();
    // mkdtemp creates the folder with mode 0700.
    if (!mkdtemp(pattern.data())) return std::string();
    return pattern;
#endif
}

#ifndef _WIN32
// The process id a folder of ours is named with; 0 for any other name.
pid_t OwnerOf(const std::string& name) {
    const size_t prefix = sizeof kFolderPrefix - 1;
    if (name.compare(0, prefix, kFolderPrefix) != 0) return 0;
    const size_t dash = name.find('-', prefix);
    if (dash == std::string::npos || dash == prefix || dash - prefix > 9) return 0;
    if (name.size() != dash + 1 + kRandomPartSize) return 0;
    long pid = 0;
    for (size_t at = prefix; at < dash; ++at) {
        if (name[at] < '0' || name[at] > '9') return 0;
        pid = pid * 10 + (name[at] - '0');
    }
    for (size_t at = dash + 1; at < name.size(); ++at) {
        const unsigned char c = static_cast<unsigned char>(name[at]);
        if (!std::isalnum(c)) return 0;
    }
    return static_cast<pid_t>(pid);
}

bool ProcessRuns(pid_t pid) {
    // Signal 0 only asks; a process of another user answers EPERM.
    return ::kill(pid, 0) == 0 || errno == EPERM;
}
#endif

}  // namespace

void PrivateTempFolder::RemoveLeftByEndedRuns() {
#ifndef _WIN32
    std::error_code error;
    for (std::filesystem::directory_iterator entry(TempBase(), error), end; !error && entry != end;
         entry.increment(error)) {
        const pid_t owner = OwnerOf(entry->path().filename().string());
        // Pid 1 and below never made a folder of ours; our own is alive.
        if (owner <= 1 || owner == getpid()) continue;
        struct stat info;
        // Only a real folder of this user: never a link, never another's.
        if (::lstat(entry->path().c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid()) {
            continue;
        }
        if (!ProcessRuns(owner)) RemoveTree(entry->path().string());
    }
#endif
}

std::unique_ptr<PrivateTempFolder> PrivateTempFolder::Create() {
    std::string path = MakeUniqueFolder();
    if (path.empty()) return nullptr;
    return std::unique_ptr<PrivateTempFolder>(new PrivateTempFolder(std::move(path)));
}

PrivateTempFolder::~PrivateTempFolder() { RemoveTree(path_); }

}  // namespace service

#include "service/stored_file.h"

#include "tool/nk_tool.h"

#include <sys/stat.h>

#include <fcntl.h>

#ifndef _WIN32
#include <dirent.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <memory>

namespace service {
namespace {

// lstat: a link is not a stored file, whatever it leads to.
bool StatEntry(const std::string& path, struct stat* info) {
#ifdef _WIN32
    return !path.empty() && ::stat(path.c_str(), info) == 0;
#else
    return !path.empty() && ::lstat(path.c_str(), info) == 0;
#endif
}


}  // namespace

bool IsRegularFile(const std::string& path) {
    struct stat info;
    return StatEntry(path, &info) && S_ISREG(info.st_mode);
}

bool IsDirectory(const std::string& path) {
    // Followed: backups moved to another disk are often reached by a link.
    struct stat info;
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::int64_t RegularFileSize(const std::string& path) {
    struct stat info;
    if (!StatEntry(path, &info) || !S_ISREG(info.st_mode)) return -1;
    return static_cast<std::int64_t>(info.st_size);
}

UniqueFile OpenRegularFile(const std::string& path, std::int64_t* size) {
    if (path.empty()) return nullptr;
#ifdef _WIN32
    if (!IsRegularFile(path)) return nullptr;
    UniqueFile file(NKfopen(path.c_str(), "rb"));
    if (file && size) *size = RegularFileSize(path);
    return file;
#else
    // O_NOFOLLOW: a link, even to a file, is refused. O_NONBLOCK: opening a
    // FIFO must not wait for a writer. The type is checked on the opened
    // descriptor, so the file cannot be swapped between check and open.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) return nullptr;
    struct stat info;
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode) ||
        ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK) != 0) {
        ::close(descriptor);
        return nullptr;
    }
    UniqueFile file(fdopen(descriptor, "rb"));
    if (!file) {
        ::close(descriptor);
        return nullptr;
    }
    if (size) *size = static_cast<std::int64_t>(info.st_size);
    return file;
#endif
}

bool ForEachRegularFileIn(const std::string& folder, const std::function<void(std::string_view name)>& visit) {
#ifdef _WIN32
    (void)folder;
    (void)visit;
    return false;
#else
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(folder.c_str()), ::closedir);
    if (!listing) return false;
    while (const dirent* entry = ::readdir(listing.get())) {
        // A file system that gives no type has each entry looked at.
        const bool regular = entry->d_type == DT_UNKNOWN ? IsRegularFile(folder + "/" + entry->d_name)
                                                         : entry->d_type == DT_REG;
        if (regular) visit(entry->d_name);
    }
    return true;
#endif
}

bool ReadSmallFile(const std::string& path, std::uint64_t limit, std::string* contents) {
    std::int64_t size = -1;
    UniqueFile file = OpenRegularFile(path, &size);
    if (!file || size < 0 || static_cast<std::uint64_t>(size) > limit) return false;
    contents->assign(static_cast<size_t>(size), '\0');
    const size_t read = size > 0 ? std::fread(&(*contents)[0], 1, contents->size(), file.get()) : 0;
    contents->resize(read);
    return true;
}

}  // namespace service

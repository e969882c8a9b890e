#include "service/stored_file.h"

#include "tool/nk_tool.h"

#include <sys/stat.h>

#include <fcntl.h>

#ifndef _WIN32
#include <unistd.h>
#endif

#include <vector>

namespace service {
namespace {

bool StatPath(const std::string& path, struct stat* info) {
    return !path.empty() && ::stat(path.c_str(), info) == 0;
}

}  // namespace

bool IsRegularFile(const std::string& path) {
    struct stat info;
    return StatPath(path, &info) && S_ISREG(info.st_mode);
}

bool IsDirectory(const std::string& path) {
    struct stat info;
    return StatPath(path, &info) && S_ISDIR(info.st_mode);
}

std::int64_t RegularFileSize(const std::string& path) {
    struct stat info;
    if (!StatPath(path, &info) || !S_ISREG(info.st_mode)) return -1;
    return static_cast<std::int64_t>(info.st_size);
}

bool ReadSmallFile(const std::string& path, std::uint64_t limit, std::string* contents) {
    const std::int64_t size = RegularFileSize(path);
    if (size < 0 || static_cast<std::uint64_t>(size) > limit) return false;
    UniqueFile file(NKfopen(path.c_str(), "rb"));
    if (!file) return false;
    contents->assign(static_cast<size_t>(size), '\0');
    const size_t read = size > 0 ? std::fread(&(*contents)[0], 1, contents->size(), file.get()) : 0;
    contents->resize(read);
    return true;
}

bool CopyRegularFile(const std::string& from, std::FILE* out) {
    std::int64_t remaining = RegularFileSize(from);
    if (remaining < 0) return false;
    UniqueFile in(NKfopen(from.c_str(), "rb"));
    if (!in) return false;
    std::vector<char> buffer(1 << 20);
    while (remaining > 0) {
        const size_t want = static_cast<size_t>(
            std::min<std::int64_t>(remaining, static_cast<std::int64_t>(buffer.size())));
        const size_t got = std::fread(buffer.data(), 1, want, in.get());
        if (got == 0) break;  // the file shrank: keep what was there
        if (std::fwrite(buffer.data(), 1, got, out) != got) return false;
        remaining -= static_cast<std::int64_t>(got);
    }
    return std::fflush(out) == 0;
}

}  // namespace service

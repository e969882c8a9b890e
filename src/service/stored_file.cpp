#include "service/stored_file.h"

#include "tool/nk_tool.h"

#include <sys/stat.h>

#include <fcntl.h>

#ifndef _WIN32
#include <unistd.h>
#endif
#ifdef __linux__
#include <sys/sendfile.h>
#endif

#include <algorithm>
#include <cerrno>
#include <vector>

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

#ifdef __linux__
enum class KernelCopy { kDone, kFailed, kUnsupported };

// Copies `remaining` bytes from the start of `in` to where `out` stands,
// inside the kernel: a database rebuilt with its log is copied on every
// scan, and passing a large one through a buffer of ours costs a second copy.
KernelCopy CopyInKernel(std::FILE* in, std::FILE* out, std::int64_t* remaining) {
    if (std::fflush(out) != 0) return KernelCopy::kFailed;
    const int to = fileno(out);
    off_t offset = 0;
    while (*remaining > 0) {
        constexpr std::int64_t kLargestStep = 1 << 30;
        const ssize_t sent =
            ::sendfile(to, fileno(in), &offset, static_cast<size_t>(std::min(*remaining, kLargestStep)));
        if (sent < 0) {
            if (errno == EINTR) continue;
            // Where the system cannot, the buffer does it from the start.
            return offset == 0 && (errno == EINVAL || errno == ENOSYS) ? KernelCopy::kUnsupported
                                                                      : KernelCopy::kFailed;
        }
        if (sent == 0) break;  // the file shrank: keep what was there
        *remaining -= sent;
    }
    // The stream learns where its descriptor now stands.
    const off_t end = ::lseek(to, 0, SEEK_CUR);
    return end >= 0 && ::fseeko(out, end, SEEK_SET) == 0 ? KernelCopy::kDone : KernelCopy::kFailed;
}
#endif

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

bool ReadSmallFile(const std::string& path, std::uint64_t limit, std::string* contents) {
    std::int64_t size = -1;
    UniqueFile file = OpenRegularFile(path, &size);
    if (!file || size < 0 || static_cast<std::uint64_t>(size) > limit) return false;
    contents->assign(static_cast<size_t>(size), '\0');
    const size_t read = size > 0 ? std::fread(&(*contents)[0], 1, contents->size(), file.get()) : 0;
    contents->resize(read);
    return true;
}

bool CopyRegularFile(const std::string& from, std::FILE* out) {
    std::int64_t remaining = -1;
    UniqueFile in = OpenRegularFile(from, &remaining);
    if (!in || remaining < 0) return false;
#ifdef __linux__
    switch (CopyInKernel(in.get(), out, &remaining)) {
        case KernelCopy::kDone: return true;
        case KernelCopy::kFailed: return false;
        case KernelCopy::kUnsupported: break;
    }
#endif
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

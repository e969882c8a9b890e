#include "service/byte_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace service {

bool ByteSource::ReadInto(std::uint64_t offset, std::size_t length, char* out) const {
    std::string bytes;
    if (!ReadAt(offset, length, &bytes)) return false;
    std::memcpy(out, bytes.data(), length);
    return true;
}

namespace {

class FileBytes : public ByteSource {
public:
    FileBytes(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
    ~FileBytes() override { close(fd_); }
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;

    std::uint64_t size() const override { return size_; }

    bool ReadAt(std::uint64_t offset, std::size_t length, std::string* out) const override {
        if (offset > size_ || length > size_ - offset) return false;
        out->resize(length);
        return ReadInto(offset, length, out->data());
    }

    bool ReadInto(std::uint64_t offset, std::size_t length, char* out) const override {
        if (offset > size_ || length > size_ - offset) return false;
        std::size_t done = 0;
        while (done < length) {
            const ssize_t got = pread(fd_, out + done, length - done, static_cast<off_t>(offset + done));
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) return false;
            done += static_cast<std::size_t>(got);
        }
        return true;
    }

private:
    int fd_;
    std::uint64_t size_;
};

// Takes `fd`, closing it when it is no regular file.
std::unique_ptr<ByteSource> AdoptRegularFile(int fd) {
    if (fd < 0) return nullptr;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return nullptr;
    }
    return std::make_unique<FileBytes>(fd, static_cast<std::uint64_t>(info.st_size));
}

}  // namespace

std::unique_ptr<ByteSource> OpenFileBytes(const std::string& path) {
    return AdoptRegularFile(open(path.c_str(), O_RDONLY | O_CLOEXEC));
}

std::unique_ptr<ByteSource> DescriptorBytes(int fd) {
    return fd < 0 ? nullptr : AdoptRegularFile(fcntl(fd, F_DUPFD_CLOEXEC, 0));
}

bool MemoryBytes::ReadAt(std::uint64_t offset, std::size_t length, std::string* out) const {
    if (offset > bytes_.size() || length > bytes_.size() - offset) return false;
    out->assign(bytes_.substr(static_cast<std::size_t>(offset), length));
    return true;
}

}  // namespace service

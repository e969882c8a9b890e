#include "service/database_image.h"

#include "service/byte_source.h"
#include "service/sqlite_wal.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace service {
namespace {

std::int64_t DescriptorSize(int descriptor) {
    struct stat info;
    if (::fstat(descriptor, &info) != 0) return -1;
    return static_cast<std::int64_t>(info.st_size);
}

bool ReadAt(int descriptor, std::int64_t offset, unsigned char* bytes, size_t size) {
    return ::pread(descriptor, bytes, size, offset) == static_cast<ssize_t>(size);
}

bool WriteAt(int descriptor, std::int64_t offset, const unsigned char* bytes, size_t size) {
    return ::pwrite(descriptor, bytes, size, offset) == static_cast<ssize_t>(size);
}

// Writes the log's committed pages into the database file. A log whose
// pages do not fit the database (another page size) is left out, as SQLite
// would not use it either.
bool ApplyWal(int descriptor, std::FILE* wal) {
    // The log is read by its descriptor: what the stream still holds of
    // our own writing goes to the file first.
    std::fflush(wal);
    const std::unique_ptr<ByteSource> log = DescriptorBytes(fileno(wal));
    const std::unique_ptr<ByteSource> database = DescriptorBytes(descriptor);
    if (!log || !database) return true;
    std::uint32_t page_size = 0;
    const sqlite::WalCommits commits = sqlite::CommitsToReplay(*database, *log, &page_size);
    if (commits.page_count == 0) return true;
    std::string page;
    for (const auto& [number, offset] : commits.newest_images) {
        if (!log->ReadAt(offset, page_size, &page) ||
            !WriteAt(descriptor, std::int64_t{number - 1} * page_size,
                     reinterpret_cast<const unsigned char*>(page.data()), page.size())) {
            return false;
        }
    }
    return ::ftruncate(descriptor, std::int64_t{commits.page_count} * page_size) == 0;
}

// A header that says "WAL" would make SQLite look for a log beside the
// image; the log is in it now.
bool MarkAsRollbackJournal(int descriptor) {
    unsigned char versions[2];
    if (!ReadAt(descriptor, 18, versions, sizeof versions)) return true;
    if (versions[0] != 2 && versions[1] != 2) return true;
    const unsigned char rollback[2] = {1, 1};
    return WriteAt(descriptor, 18, rollback, sizeof rollback);
}

}  // namespace

std::unique_ptr<DatabaseImage> DatabaseImage::Build(UniqueFile file, std::FILE* wal) {
    if (!file || std::fflush(file.get()) != 0) return nullptr;
    const int descriptor = fileno(file.get());
    if (wal && !ApplyWal(descriptor, wal)) return nullptr;
    if (!MarkAsRollbackJournal(descriptor)) return nullptr;
    const std::int64_t size = DescriptorSize(descriptor);
    if (size < 0 || static_cast<std::uint64_t>(size) > SIZE_MAX) return nullptr;
    if (size == 0) return std::unique_ptr<DatabaseImage>(new DatabaseImage(std::move(file), nullptr, 0));
    void* data = ::mmap(nullptr, static_cast<size_t>(size), PROT_READ, MAP_SHARED, descriptor, 0);
    if (data == MAP_FAILED) return nullptr;
    return std::unique_ptr<DatabaseImage>(
        new DatabaseImage(std::move(file), static_cast<unsigned char*>(data), static_cast<size_t>(size)));
}

DatabaseImage::~DatabaseImage() {
    if (data_) ::munmap(data_, size_);
}

}  // namespace service

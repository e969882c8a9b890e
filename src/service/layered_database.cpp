#include "service/layered_database.h"

#include <algorithm>
#include <cstring>

namespace service {
namespace {

constexpr std::uint64_t kVersionBytesOffset = 18;  // write and read format versions

}  // namespace

LayeredDatabase::LayeredDatabase(std::unique_ptr<ByteSource> database, std::unique_ptr<ByteSource> wal)
    : database_(std::move(database)), wal_(std::move(wal)), size_(database_->size()) {
    LayLog();
    FindJournalMode();
}

void LayeredDatabase::LayLog() {
    if (!wal_) return;
    std::uint32_t page_size = 0;
    commits_ = sqlite::CommitsToReplay(*database_, *wal_, &page_size);
    if (commits_.page_count == 0) return;
    page_size_ = page_size;
    size_ = std::uint64_t{commits_.page_count} * page_size_;
}

void LayeredDatabase::FindJournalMode() {
    char versions[2];
    if (!ReadLayers(kVersionBytesOffset, sizeof versions, versions)) return;
    mark_rollback_ = versions[0] == 2 || versions[1] == 2;
}

bool LayeredDatabase::Read(std::uint64_t offset, std::size_t length, char* out) const {
    if (!ReadLayers(offset, length, out)) return false;
    // A header that says "WAL" would make SQLite look for a log beside the
    // database; the log is laid over it already.
    if (mark_rollback_) {
        for (std::uint64_t at = kVersionBytesOffset; at < kVersionBytesOffset + 2; ++at) {
            if (at >= offset && at - offset < length) out[at - offset] = 1;
        }
    }
    return true;
}

bool LayeredDatabase::ReadLayers(std::uint64_t offset, std::size_t length, char* out) const {
    if (offset > size_ || length > size_ - offset) return false;
    while (length > 0) {
        // Without a log laid over, the file is one layer: one read.
        const std::uint64_t page_end = page_size_ ? (offset / page_size_ + 1) * page_size_ : size_;
        const std::size_t part = static_cast<std::size_t>(std::min<std::uint64_t>(length, page_end - offset));
        if (!ReadInPage(offset, part, out)) return false;
        offset += part;
        out += part;
        length -= part;
    }
    return true;
}

bool LayeredDatabase::ReadInPage(std::uint64_t offset, std::size_t length, char* out) const {
    const std::uint64_t image =
        page_size_ ? commits_.NewestImage(static_cast<std::uint32_t>(offset / page_size_ + 1)) : 0;
    if (image != 0) {
        if (!wal_->ReadInto(image + offset % page_size_, length, out)) return false;
    } else if (offset < database_->size()) {
        // The part of the page the file holds; a log that made the database
        // longer leaves the rest of such a page zero, as a checkpoint would.
        const auto held = static_cast<std::size_t>(std::min<std::uint64_t>(length, database_->size() - offset));
        if (!database_->ReadInto(offset, held, out)) return false;
        std::memset(out + held, 0, length - held);
    } else {
        std::memset(out, 0, length);
    }
    return true;
}

}  // namespace service

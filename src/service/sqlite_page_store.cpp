#include "service/sqlite_page_store.h"

#include <algorithm>

namespace service::sqlite {

PageStore::PageStore(const ByteSource& database, const FileHeader& header, const WalIndex* wal)
    : database_(database), header_(header), wal_(wal) {
    // The file's length, not the header's page count, which an old writer or
    // a damaged file may get wrong; pages past 2^31 are no database's.
    file_page_count_ = static_cast<std::uint32_t>(std::min<std::uint64_t>(database.size() / header.page_size, 0x7fffffff));
    page_count_ = file_page_count_;
    // A commit can add no more pages than the WAL has frames, whatever size
    // its frame claims for the database.
    if (wal_ && wal_->committed_page_count() != 0) {
        const std::uint64_t most = file_page_count_ + wal_->frame_count();
        page_count_ = static_cast<std::uint32_t>(std::min<std::uint64_t>(wal_->committed_page_count(), most));
    }
}

bool PageStore::NewestInWal(std::uint32_t page_number) const {
    return wal_ && wal_->NewestImage(page_number) != 0;
}

bool PageStore::Read(std::uint32_t page_number, std::string* page) const {
    if (page_number == 0 || page_number > page_count_) return false;
    if (wal_) {
        if (const std::uint64_t offset = wal_->NewestImage(page_number); offset != 0) {
            return wal_->ReadImage(offset, page);
        }
    }
    return database_.ReadAt(static_cast<std::uint64_t>(page_number - 1) * header_.page_size, header_.page_size, page);
}

}  // namespace service::sqlite

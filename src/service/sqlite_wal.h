// The write-ahead log beside a database: its frames, each a page image, and
// which of them are the committed current images of their pages. Frames of
// earlier checkpoints (other salts) and of unfinished transactions stay
// readable as old images; only the committed ones form the current database.
#ifndef QUILLORY_SERVICE_SQLITE_WAL_H
#define QUILLORY_SERVICE_SQLITE_WAL_H

#include "service/byte_source.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace service::sqlite {

class WalIndex {
public:
    // Reads the WAL's header and every frame header, checking the salts and
    // the running checksum. False when it is no WAL for pages of `page_size`.
    bool Read(const ByteSource& wal, std::uint32_t page_size);

    // Where the committed current image of a page begins in the WAL; 0 when
    // the WAL holds none.
    std::uint64_t NewestImage(std::uint32_t page_number) const;
    // The database's size in pages after the last commit; 0 without one.
    std::uint32_t committed_page_count() const { return committed_page_count_; }
    // The frames that fit in the file, valid or not.
    std::uint64_t frame_count() const;

    // The page image that begins at `image_offset`.
    bool ReadImage(std::uint64_t image_offset, std::string* page) const {
        return wal_->ReadAt(image_offset, page_size_, page);
    }

    // Every frame that fits in the file, in order: its page number and where
    // its image begins.
    void ForEachFrame(const std::function<void(std::uint32_t page_number, std::uint64_t image_offset)>& visit) const;

private:
    const ByteSource* wal_ = nullptr;
    std::uint32_t page_size_ = 0;
    std::uint32_t committed_page_count_ = 0;
    std::unordered_map<std::uint32_t, std::uint64_t> newest_;
};

constexpr std::uint64_t kWalHeaderSize = 32;
constexpr std::uint64_t kWalFrameHeaderSize = 24;

}  // namespace service::sqlite

#endif

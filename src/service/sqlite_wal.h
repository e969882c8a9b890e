// The write-ahead log beside a database, read from its own bytes: its frames,
// each a page image, and which of them SQLite would replay. The replay of a
// log into a database image and the record carver both read it here; the
// carver also reads the frames SQLite would not (earlier checkpoints' salts,
// unfinished transactions), as old images of their pages.
#ifndef QUILLORY_SERVICE_SQLITE_WAL_H
#define QUILLORY_SERVICE_SQLITE_WAL_H

#include "service/byte_source.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace service::sqlite {

constexpr std::uint64_t kWalHeaderSize = 32;
constexpr std::uint64_t kWalFrameHeaderSize = 24;

struct WalHeader {
    std::uint32_t page_size = 0;
    bool big_endian_checksums = false;
    std::uint32_t salt1 = 0;
    std::uint32_t salt2 = 0;
    // The header's format version is SQLite's and its checksum holds: only
    // then are any of its frames replayed.
    bool valid = false;
    std::uint32_t checksum1 = 0;  // the running checksum after the header
    std::uint32_t checksum2 = 0;
};

// False when `wal` does not start with a log's header for a page size SQLite
// allows.
bool ReadWalHeader(const ByteSource& wal, WalHeader* header);

struct WalFrame {
    std::uint32_t page_number = 0;
    // The database's size in pages after the transaction a commit frame ends;
    // 0 for any other frame.
    std::uint32_t commit_page_count = 0;
    std::uint64_t image_offset = 0;  // where its page image begins in the log
    std::string_view image;          // valid during the visit only
    std::string_view header;         // the frame's own header, likewise
    // This frame and every one before it carry the header's salts and keep
    // the running checksum: the frames SQLite replays, up to the last commit
    // among them.
    bool in_chain = false;
};

// Every frame that fits in the log, in order, valid or not, read many frames
// at a time. `visit` returns false to stop.
void ForEachWalFrame(const ByteSource& wal, const WalHeader& header,
                     const std::function<bool(const WalFrame& frame)>& visit);

// The frames from `first_frame` up to `end_frame` (or the log's end), read
// the same way; their `in_chain` is false, as the chain is known only to a
// pass from the first frame.
void ForEachWalFrameIn(const ByteSource& wal, const WalHeader& header, std::uint64_t first_frame,
                       std::uint64_t end_frame, const std::function<bool(const WalFrame& frame)>& visit);

// What a replay of the log makes of the database: its size in pages after the
// last commit in the chain (0 without one) and, by page number, where each
// page's newest image up to that commit begins. A commit that would make the
// database larger than `max_database_bytes` ends the chain; pages past the
// last commit's end were cut off by it and are left out.
struct WalCommits {
    std::uint32_t page_count = 0;
    std::vector<std::pair<std::uint32_t, std::uint64_t>> newest_images;  // sorted by page number

    std::uint64_t NewestImage(std::uint32_t page_number) const;  // 0 for none
};

// The log is read in parts of `frames_per_part` frames (0: a few megabytes
// of them), side by side.
WalCommits ReadWalCommits(const ByteSource& wal, const WalHeader& header,
                          std::uint64_t max_database_bytes = std::numeric_limits<std::uint64_t>::max(),
                          std::uint64_t frames_per_part = 0);

// What SQLite would replay of `wal` onto `database`, every page of the result
// coming from one or the other: nothing (no commit) when the log is none, or
// is for pages of another size than the database's header records.
// `page_size` receives the log's page size.
WalCommits CommitsToReplay(const ByteSource& database, const ByteSource& wal, std::uint32_t* page_size);

// The log of a database whose pages are `page_size` bytes, for the carver.
class WalIndex {
public:
    // False when it is no log for pages of `page_size`.
    bool Read(const ByteSource& wal, std::uint32_t page_size);

    // Where the committed current image of a page begins in the log; 0 when
    // the log holds none.
    std::uint64_t NewestImage(std::uint32_t page_number) const { return commits_.NewestImage(page_number); }
    // The database's size in pages after the last commit; 0 without one.
    std::uint32_t committed_page_count() const { return commits_.page_count; }
    // The frames that fit in the file, valid or not.
    std::uint64_t frame_count() const;

    // The page image that begins at `image_offset`.
    bool ReadImage(std::uint64_t image_offset, std::string* page) const {
        return wal_->ReadAt(image_offset, header_.page_size, page);
    }

    void ForEachFrame(const std::function<bool(const WalFrame& frame)>& visit) const {
        ForEachWalFrame(*wal_, header_, visit);
    }
    // The frames [first_frame, end_frame), without `in_chain`: parts of the
    // log that can be read on threads of their own.
    void ForEachFrameIn(std::uint64_t first_frame, std::uint64_t end_frame,
                        const std::function<bool(const WalFrame& frame)>& visit) const {
        ForEachWalFrameIn(*wal_, header_, first_frame, end_frame, visit);
    }

private:
    const ByteSource* wal_ = nullptr;
    WalHeader header_;
    WalCommits commits_;
};

}  // namespace service::sqlite

#endif

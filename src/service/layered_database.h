// A database read where it is stored, with the pages its write-ahead log has
// committed laid over the file's own: the bytes a checkpoint would leave,
// without writing any. SQLite reads it page by page through a file system of
// our own (sqlite_layered_vfs.h), so a database of gigabytes is neither
// copied nor held in memory to be read with its log.
#ifndef QUILLORY_SERVICE_LAYERED_DATABASE_H
#define QUILLORY_SERVICE_LAYERED_DATABASE_H

#include "service/byte_source.h"
#include "service/sqlite_wal.h"

#include <cstdint>
#include <memory>

namespace service {

class LayeredDatabase {
public:
    // `database` is never null; `wal` may be, or hold no log that SQLite
    // would replay: the database is then the stored file as it is.
    LayeredDatabase(std::unique_ptr<ByteSource> database, std::unique_ptr<ByteSource> wal);
    LayeredDatabase(const LayeredDatabase&) = delete;
    LayeredDatabase& operator=(const LayeredDatabase&) = delete;

    std::uint64_t size() const { return size_; }

    // Exactly `length` bytes at `offset` into `out`; false when they are not
    // all there (past the end, or the stored files changed since). Safe from
    // several threads at once.
    bool Read(std::uint64_t offset, std::size_t length, char* out) const;

private:
    void LayLog();
    void FindJournalMode();
    // The layers' bytes, before the header is changed.
    bool ReadLayers(std::uint64_t offset, std::size_t length, char* out) const;
    // Reads within one page.
    bool ReadInPage(std::uint64_t offset, std::size_t length, char* out) const;

    std::unique_ptr<ByteSource> database_;
    std::unique_ptr<ByteSource> wal_;
    std::uint32_t page_size_ = 0;  // 0 when no page of the log is laid over
    sqlite::WalCommits commits_;
    std::uint64_t size_ = 0;
    bool mark_rollback_ = false;  // the header's versions read as 1, not 2 (WAL)
};

}  // namespace service

#endif

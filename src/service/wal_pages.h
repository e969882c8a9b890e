// What a SQLite write-ahead log holds for its database: for each page, the
// newest version committed in the log's current generation. Reading this
// ourselves lets a database be rebuilt with its -wal in memory, so that no
// copy of it (decrypted or not) ever needs a name on disk for SQLite to find
// the log by.
#ifndef QUILLORY_SERVICE_WAL_PAGES_H
#define QUILLORY_SERVICE_WAL_PAGES_H

#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>

namespace service {

struct WalPages {
    std::uint32_t page_size = 0;
    // The database's size in pages at the last valid commit.
    std::uint32_t database_pages = 0;
    // Page number -> offset in the log of that page's newest committed data.
    std::map<std::uint32_t, std::uint64_t> newest_frames;
};

// Reads the log from its start. Frames count only while their salts match
// the header's and their running checksum holds, and only up to the last
// commit among them, as SQLite itself replays a log. Null when the header is
// not a log's or no commit is valid; a commit that would make the database
// larger than `max_database_bytes` ends the valid part.
std::optional<WalPages> ReadWalPages(std::FILE* wal, std::uint64_t max_database_bytes);

}  // namespace service

#endif

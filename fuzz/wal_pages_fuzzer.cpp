// The write-ahead log of a stored database: its header, every frame, valid
// or not, the committed pages a replay writes into the database, and the
// database read with those pages laid over a file that holds none.
#include "service/byte_source.h"
#include "service/layered_database.h"
#include "service/sqlite_wal.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const service::MemoryBytes wal(bytes);
    service::sqlite::WalHeader header;
    if (!service::sqlite::ReadWalHeader(wal, &header)) return 0;
    service::sqlite::ReadWalCommits(wal, header, std::uint64_t{1} << 30);

    const service::LayeredDatabase layered(std::make_unique<service::MemoryBytes>(std::string_view()),
                                           std::make_unique<service::MemoryBytes>(bytes));
    // Read as SQLite reads it: in pieces of an odd size, so that some cross
    // pages, then one byte past the end.
    std::string piece(1000, '\0');
    std::uint64_t at = 0;
    for (; at + piece.size() <= layered.size(); at += piece.size()) {
        if (!layered.Read(at, piece.size(), piece.data())) __builtin_trap();
    }
    if (layered.Read(layered.size(), 1, piece.data())) __builtin_trap();
    return 0;
}

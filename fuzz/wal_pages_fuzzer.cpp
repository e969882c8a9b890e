// The write-ahead log of a stored database: its header, every frame, valid
// or not, and the committed pages a replay writes into the database.
#include "service/byte_source.h"
#include "service/sqlite_wal.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const service::MemoryBytes wal(std::string_view(reinterpret_cast<const char*>(data), size));
    service::sqlite::WalHeader header;
    if (!service::sqlite::ReadWalHeader(wal, &header)) return 0;
    service::sqlite::ReadWalCommits(wal, header, std::uint64_t{1} << 30);
    return 0;
}

// The write-ahead log of a stored database, read to rebuild the database.
#include "service/wal_pages.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> bytes(data, data + size);
    if (bytes.empty()) return 0;  // fmemopen wants a buffer
    std::FILE* wal = fmemopen(bytes.data(), bytes.size(), "rb");
    if (!wal) return 0;
    service::ReadWalPages(wal, std::uint64_t{1} << 30);
    std::fclose(wal);
    return 0;
}

// Databases whose table pages hold hostile bytes, for timing what the carver
// spends on freed space that was never a record.
#ifndef QUILLORY_BENCH_HOSTILE_PAGES_H
#define QUILLORY_BENCH_HOSTILE_PAGES_H

#include <cstdint>
#include <string>
#include <vector>

namespace carve_bench {

struct HostileKind {
    const char* name;
    // The next byte of a page's freed space.
    std::uint8_t (*byte)(std::uint64_t* random_state);
};

// Random bytes, bytes that read as small serial types and one-byte values
// everywhere, and such types mixed with text types and letters.
const std::vector<HostileKind>& HostileKinds();

// Writes at `path` a database of 64 KiB pages whose table leaves hold no
// cells, only unallocated space filled as `kind` says. Returns the number of
// those leaves.
std::uint32_t WriteHostileDatabase(const std::string& path, const HostileKind& kind);

}  // namespace carve_bench

#endif

// Running the independent parts of one job (page ranges of a file to carve)
// on a few threads, one for each core, while the caller waits. Each part's
// results belong to that part alone, so the caller can merge them in part
// order and get what a run on one thread gives.
#ifndef QUILLORY_SERVICE_PARALLEL_PARTS_H
#define QUILLORY_SERVICE_PARALLEL_PARTS_H

#include <cstddef>
#include <cstdint>
#include <functional>

namespace service {

// Calls `run(part)` once for every part from 0 to `parts` - 1, on up to as
// many threads as the machine has cores, and returns when all have ended.
// An exception thrown by a part is thrown again here, once every thread has
// stopped; the parts not yet started are then skipped.
void RunParts(std::size_t parts, const std::function<void(std::size_t part)>& run);

// How many of `count` items to give each part: at most `most`, and few
// enough that every thread has a part.
std::uint64_t ItemsPerPart(std::uint64_t count, std::uint64_t most);

// A range of `count` items split into parts of `per_part`: the number of
// parts, and the items [first, end) of one.
struct PartRange {
    std::uint64_t first = 0;
    std::uint64_t end = 0;
};
std::size_t PartCount(std::uint64_t count, std::uint64_t per_part);
PartRange PartOf(std::uint64_t count, std::uint64_t per_part, std::size_t part);

}  // namespace service

#endif

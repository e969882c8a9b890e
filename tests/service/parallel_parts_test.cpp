// Splitting a job into parts run on several threads: every part runs once,
// the parts cover their range exactly, and a failing part is reported.
#include "service/parallel_parts.h"

#include <gtest/gtest.h>

#include <atomic>
#include <numeric>
#include <stdexcept>
#include <vector>

namespace {

using service::ItemsPerPart;
using service::PartCount;
using service::PartOf;
using service::PartRange;
using service::RunParts;

// For each count and upper bound, each part gets at least one item and no more than the bound when
// the bound is non-zero. A bound of 0 ({5, 0}) still gives at least one per part. A count of 0
// gives no parts, so next stays 0.
TEST(ParallelParts, PartsCoverTheRangeInOrderWithoutGapsOrOverlap) {
    const struct {
        std::uint64_t count, most;
    } kCases[] = {{0, 4}, {1, 4}, {7, 1}, {8, 4}, {9, 4}, {1000, 7}, {5, 0}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.count << " items, at most " << c.most);
        const std::uint64_t per_part = ItemsPerPart(c.count, c.most);
        EXPECT_GE(per_part, 1u);
        if (c.most > 0) {
            EXPECT_LE(per_part, c.most);
        }
        std::uint64_t next = 0;
        for (std::size_t part = 0; part < PartCount(c.count, per_part); ++part) {
            const PartRange range = PartOf(c.count, per_part, part);
            // Each part starts where the one before ended and is never empty, and the last part
            // ends at count.
            EXPECT_EQ(range.first, next);
            EXPECT_GT(range.end, range.first);
            next = range.end;
        }
        EXPECT_EQ(next, c.count);
        // An index beyond the last part gives an empty range, first equal to end, instead of
        // reading past count.
        const PartRange past = PartOf(c.count, per_part, PartCount(c.count, per_part) + 3);
        EXPECT_EQ(past.first, past.end);
    }
}

TEST(ParallelParts, EveryPartRunsOnceAndPartResultsJoinInOrder) {
    // Part counts include 0, which must run nothing, and 200, which is more parts than the other
    // sizes.
    for (const std::size_t parts : {0u, 1u, 2u, 3u, 200u}) {
        std::vector<std::vector<std::size_t>> found(parts);
        std::vector<std::atomic<int>> runs(parts);
        // Each call writes only its own slot of found, so no lock is needed; runs is atomic so a
        // part run twice is seen.
        RunParts(parts, [&](std::size_t part) {
            ++runs[part];
            for (std::size_t i = 0; i < part % 5 + 1; ++i) found[part].push_back(part);
        });
        std::vector<std::size_t> joined, expected;
        for (std::size_t part = 0; part < parts; ++part) {
            EXPECT_EQ(runs[part], 1) << "part " << part;
            joined.insert(joined.end(), found[part].begin(), found[part].end());
            // Part p contributes p % 5 + 1 copies of p; for example, part 7 gives three 7s.
            // Joining the slots in index order must rebuild this exact sequence.
            expected.insert(expected.end(), part % 5 + 1, part);
        }
        EXPECT_EQ(joined, expected);
    }
}

TEST(ParallelParts, AFailingPartIsThrownOnceAllThreadsHaveStopped) {
    std::atomic<int> running{0};
    // Part 3 lowers running before it throws. So running is 0 at the end only if every other part
    // finished before RunParts rethrew, and the catch shows the exception keeps its type.
    EXPECT_THROW(RunParts(50,
                          [&](std::size_t part) {
                              ++running;
                              if (part == 3) {
                                  --running;
                                  throw std::runtime_error("part 3");
                              }
                              --running;
                          }),
                 std::runtime_error);
    EXPECT_EQ(running, 0);
}

}  // namespace

/*
 * Reads the first trunk number from the current page 1, then follows each trunk's next-trunk link,
 * passing the trunk and each leaf it lists to the callback; a flag per page number drops repeats
 * and stops a looping chain.
 */
#include "service/sqlite_freelist.h"

#include "service/sqlite_bytes.h"

#include <algorithm>
#include <vector>

namespace service::sqlite {

void ForEachFreelistPage(const PageStore& store,
                         const std::function<void(std::uint32_t page_number, bool trunk)>& visit) {
    const std::uint32_t count = store.page_count();
    std::vector<bool> seen(static_cast<std::size_t>(count) + 1, false);
    // The current first trunk: page 1 may have a newer image in the WAL.
    std::string page;
    if (!store.Read(1, &page)) return;
    std::uint32_t trunk = Big32(page, 32);
    // Leaf numbers follow 8 header bytes, 4 bytes each: 4096 usable bytes allow at most (4096 - 8)
    // / 4 = 1022 leaves, whatever count the trunk claims.
    const std::uint32_t max_leaves = (store.header().usable_size - 8) / 4;
    while (trunk != 0 && trunk <= count && !seen[trunk]) {
        seen[trunk] = true;
        if (!store.Read(trunk, &page)) return;
        visit(trunk, true);
        const std::uint32_t leaves = std::min(Big32(page, 4), max_leaves);
        for (std::uint32_t i = 0; i < leaves; ++i) {
            const std::uint32_t leaf = Big32(page, 8 + 4 * static_cast<std::size_t>(i));
            if (leaf == 0 || leaf > count || seen[leaf]) continue;
            seen[leaf] = true;
            visit(leaf, false);
        }
        trunk = Big32(page, 0);
    }
}

}  // namespace service::sqlite

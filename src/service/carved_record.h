// A deleted record read back from a database's bytes, and where it was found.
#ifndef QUILLORY_SERVICE_CARVED_RECORD_H
#define QUILLORY_SERVICE_CARVED_RECORD_H

#include "service/sqlite_btree.h"
#include "service/sqlite_record.h"
#include "service/sqlite_schema.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

namespace service::sqlite {

enum class CarveSource { kFreelist, kFreeblock, kUnallocated, kWal, kJournal };

// "freelist", "freeblock", "unallocated", "wal" or "journal".
const char* CarveSourceName(CarveSource source);

struct CarvedRecord {
    int table = -1;                     // index into the schema's tables; -1 for none
    std::optional<std::int64_t> rowid;  // unknown when the cell's head was overwritten
    std::vector<Value> values;          // one per column
    std::vector<bool> known;            // false for a column whose bytes were lost (its value is NULL)
    CarveSource source = CarveSource::kFreelist;
    // The stored form of the columns from the second on (the first may have
    // gone with a freed cell's head), by which copies of a row are found.
    std::uint64_t fingerprint = 0;
    std::uint64_t sampled_fingerprint = 0;  // SampledFingerprint of the same
    // How the record was read: 2 whole, 1 from a damaged head but fixed by
    // bytes that survived, 0 fixed only by where its freed space ended.
    int evidence = 2;
};

// What carving a page needs besides the page: the tables to match records
// against, how text is stored, where overflow pages come from, and the
// request to stop that the carve looks at between pages.
struct CarveContext {
    const std::vector<Table>* tables = nullptr;
    TextEncoding encoding = TextEncoding::kUtf8;
    std::uint32_t usable_size = 0;
    PageFetcher fetch;
    const std::atomic<bool>* cancel = nullptr;

    bool stopped() const { return cancel && cancel->load(std::memory_order_relaxed); }
};

}  // namespace service::sqlite

#endif

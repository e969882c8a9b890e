// What the check of carved records against the live rows needs to know of
// each live cell, taken while the carve reads the main file's pages anyway:
// four bytes per cell, so that the check re-reads only the few pages that may
// hold a copy of a carved record rather than the whole file a second time.
#ifndef QUILLORY_SERVICE_LIVE_CELL_SUMMARY_H
#define QUILLORY_SERVICE_LIVE_CELL_SUMMARY_H

#include "service/sqlite_bytes.h"
#include "service/sqlite_record.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace service::sqlite {

// The fingerprint (as CarvedRecord::fingerprint) of the live cell at `cell`,
// read in place; false for a cell that overflows or does not parse, which
// must be read whole.
bool FingerprintInPlace(Bytes page, std::size_t cell, std::uint32_t usable, std::uint64_t* fingerprint);
// Its SampledFingerprint, read in place; false for a cell that overflows.
bool SampledFingerprintInPlace(Bytes page, std::size_t cell, std::uint32_t usable, std::uint64_t* fingerprint);

// The part of a cell's SampledFingerprint a summary keeps; never kReadWhole.
constexpr std::uint32_t kReadWhole = 0;
inline std::uint32_t ShortFingerprint(std::uint64_t fingerprint) {
    const auto high = static_cast<std::uint32_t>(fingerprint >> 32);
    return high != kReadWhole ? high : 1;
}

// The live cells of a run of current table-leaf pages, in the order added.
class LiveCellSummary {
public:
    void AddPage(std::uint32_t number, Bytes page, std::size_t header_offset, std::uint32_t usable_size);
    // Gives back the room that growing left unused, once no page is to come.
    void Seal();

    // Calls `visit(number)` for every page one of whose cells must be read
    // whole or has a short fingerprint that `may_hold` says a record has.
    template <typename MayHold, typename Visit>
    void ForEachPageToCheck(MayHold may_hold, Visit visit) const {
        std::size_t cell = 0;
        for (const PageCells& page : pages_) {
            bool check = false;
            for (; cell < page.end; ++cell) {
                check = check || cells_[cell] == kReadWhole || may_hold(cells_[cell]);
            }
            if (check) visit(page.number);
        }
    }

    std::size_t bytes() const { return pages_.capacity() * sizeof(PageCells) + cells_.capacity() * sizeof(std::uint32_t); }

private:
    struct PageCells {
        std::uint32_t number;
        std::uint32_t end;  // one past its last cell in cells_
    };
    std::vector<PageCells> pages_;
    std::vector<std::uint32_t> cells_;
};

}  // namespace service::sqlite

#endif

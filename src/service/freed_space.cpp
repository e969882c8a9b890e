#include "service/freed_space.h"

#include "service/cell_readings.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace service::sqlite {

namespace {

constexpr std::size_t kMinFreeblock = 4;

// The readings of one cell position: first the whole cell, then each
// damaged reading in order.
class CellPosition {
public:
    CellPosition(const CarveContext& context, Bytes page, const DamagedCellReader& damaged)
        : context_(context), page_(page), damaged_(damaged) {}

    std::size_t count() const { return 1 + damaged_.reading_count(); }

    bool Read(std::size_t at, std::size_t limit, std::size_t reading, CarvedRecord* record, std::size_t* end,
              int* doubt) const {
        if (reading == 0) {
            *doubt = kWholeCell;
            return ReadWholeCell(context_, page_, at, limit, true, record, end);
        }
        return damaged_.Read(at, limit, reading - 1, record, end, doubt);
    }

private:
    const CarveContext& context_;
    Bytes page_;
    const DamagedCellReader& damaged_;
};

// A reading of one cell: which, where the cell ends, and what it costs (its
// doubt); the cheapest way through the region is the one that leans least
// on guesswork.
struct Option {
    std::size_t reading;
    std::size_t end;
    int cost;
};

constexpr int kNoWay = -1;

// The cheapest readings of consecutive cells that end together with the
// region, found depth-first on an explicit stack (a region may hold
// thousands of cells) with each position's best way remembered.
// False too when `budget` runs out on the way.
bool FillRegion(const CellPosition& cells, std::size_t begin, std::size_t end, WorkBudget* budget,
                std::vector<std::size_t>* readings, std::vector<std::size_t>* starts) {
    struct Position {
        std::vector<Option> options;
        int best_cost = kNoWay;
        std::size_t best = 0;  // index into options
        bool done = false;
    };
    std::unordered_map<std::size_t, Position> positions;
    positions[end].done = true;
    positions[end].best_cost = 0;
    CarvedRecord record;
    auto expand = [&](std::size_t at) {
        Position& position = positions[at];
        for (std::size_t reading = 0; reading < cells.count(); ++reading) {
            std::size_t cell_end = 0;
            int doubt = 0;
            if (budget && !budget->Spend()) return;
            if (!cells.Read(at, end, reading, &record, &cell_end, &doubt) || cell_end <= at) continue;
            // A reading fixed only by where the cell ends cannot take the
            // region's end for that: a later cell may have taken its tail.
            if (doubt == kFixedByEnd && cell_end == end) continue;
            position.options.push_back(Option{reading, cell_end, doubt});
        }
    };
    std::vector<std::size_t> stack = {begin};
    expand(begin);
    while (!stack.empty()) {
        if (budget && budget->spent()) return false;
        const std::size_t at = stack.back();
        bool pushed = false;
        for (const Option& option : positions[at].options) {
            if (positions.count(option.end) == 0) {
                expand(option.end);
                stack.push_back(option.end);
                pushed = true;
                break;
            }
        }
        if (pushed) continue;
        Position& position = positions[at];
        for (std::size_t i = 0; i < position.options.size(); ++i) {
            const Position& next = positions[position.options[i].end];
            if (!next.done || next.best_cost == kNoWay) continue;
            const int cost = position.options[i].cost + next.best_cost;
            if (position.best_cost == kNoWay || cost < position.best_cost) {
                position.best_cost = cost;
                position.best = i;
            }
        }
        position.done = true;
        stack.pop_back();
    }
    if (positions[begin].best_cost == kNoWay) return false;
    for (std::size_t at = begin; at != end;) {
        const Option& option = positions[at].options[positions[at].best];
        starts->push_back(at);
        readings->push_back(option.reading);
        at = option.end;
    }
    return true;
}

void Emit(CarvedRecord record, CarveSource source, std::vector<CarvedRecord>* records) {
    record.source = source;
    records->push_back(std::move(record));
}

}  // namespace

void CarveFreedRegion(const CarveContext& context, Bytes page, std::size_t begin, std::size_t end,
                      CarveSource source, std::vector<CarvedRecord>* records, WorkBudget* budget) {
    if (end > page.size() || begin + kMinFreeblock > end) return;
    if (budget && budget->spent()) return;
    // The search is charged; reading its chosen way back costs no more than
    // finding it did, and is not.
    const CarveContext charged = WithOverflowCharged(context, budget);
    const DamagedCellReader damaged_search(charged, page);
    const CellPosition search(charged, page, damaged_search);
    std::vector<std::size_t> readings, starts;
    CarvedRecord record;
    std::size_t cell_end = 0;
    int doubt = 0;
    if (FillRegion(search, begin, end, budget, &readings, &starts)) {
        const DamagedCellReader damaged(context, page);
        const CellPosition cells(context, page, damaged);
        for (std::size_t i = 0; i < readings.size(); ++i) {
            if (!cells.Read(starts[i], end, readings[i], &record, &cell_end, &doubt)) continue;
            record.evidence = doubt == kWholeCell ? 2 : doubt == kFixedByEnd ? 0 : 1;
            Emit(std::move(record), source, records);
        }
        return;
    }
    // No reading fills the region: keep the cells at its start whose
    // readings need no help from where the region ends.
    std::size_t at = begin;
    while (at + kMinFreeblock <= end) {
        bool found = false;
        for (std::size_t reading = 0; reading < search.count() && !found; ++reading) {
            if (budget && !budget->Spend()) return;
            found = search.Read(at, end, reading, &record, &cell_end, &doubt) && doubt <= kFixedByTypes &&
                    cell_end > at;
        }
        if (!found) return;
        record.evidence = record.rowid ? 2 : 1;
        Emit(std::move(record), source, records);
        at = cell_end;
    }
}

void CarveUnallocated(const CarveContext& context, Bytes page, std::size_t begin, std::size_t end,
                      CarveSource source, std::vector<CarvedRecord>* records, WorkBudget* budget) {
    end = std::min(end, page.size());
    const CarveContext charged = WithOverflowCharged(context, budget);
    CarvedRecord record;
    std::size_t at = begin;
    while (at + kMinFreeblock <= end) {
        if (Big32(page, at) == 0) {
            // Zeroed space: no cell starts where its first four bytes are
            // zero, so none before the three bytes ahead of the next nonzero one.
            const std::size_t nonzero = page.substr(0, end).find_first_not_of('\0', at + 4);
            at = nonzero == Bytes::npos ? end : std::max(at + 1, nonzero - 3);
            continue;
        }
        std::size_t cell_end = 0;
        if (budget && !budget->Spend()) return;
        if (ReadWholeCell(charged, page, at, end, true, &record, &cell_end) && cell_end > at) {
            Emit(std::move(record), source, records);
            at = cell_end;
            continue;
        }
        // A freeblock header that survived: its next freeblock lies after it.
        // The block may reach past the gap, into cells written since; only
        // its part in the gap is read.
        const std::size_t next = Big16(page, at), size = Big16(page, at + 2);
        if (size >= kMinFreeblock && size <= context.usable_size - at && (next == 0 || next >= at + size)) {
            const std::size_t before = records->size();
            const std::size_t block_end = std::min(at + size, end);
            CarveFreedRegion(context, page, at, block_end, source, records, budget);
            if (records->size() > before) {
                at = block_end;
                continue;
            }
        }
        ++at;
    }
}

}  // namespace service::sqlite

#include "service/freed_space.h"

#include "service/cell_readings.h"

#include <algorithm>
#include <functional>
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
// doubt); the way through the region is the one that leans least on
// guesswork.
struct Option {
    std::size_t reading;
    std::size_t end;
    int doubt;
};

// The readings of consecutive cells from `begin` that end together with the
// region and whose doubts add up to the least; of several such ways, the one
// that takes the earliest reading at the first place where they part.
// Positions are read from in order of the doubt it took to reach them,
// least first (doubts are small integers, so a bucket per doubt is the
// queue), until the region's end has been reached and every position as sure
// as it read: a position that only doubtful readings reach is never read
// from when surer ones fill the region, which is most of what a region of
// many cells holds. False when no way fills it, or when `budget` runs out on
// the way.
bool FillRegion(const CellPosition& cells, std::size_t begin, std::size_t end, WorkBudget* budget,
                std::vector<std::size_t>* readings, std::vector<std::size_t>* starts) {
    struct Position {
        int doubt = 0;  // the least it took to reach it
        bool read = false;
        bool on_a_way = false;  // the end is reached from it at no more doubt
        std::vector<Option> options;
    };
    std::unordered_map<std::size_t, Position> positions;
    std::vector<std::size_t> read_order;
    std::vector<std::vector<std::size_t>> queue(1, std::vector<std::size_t>{begin});
    positions[begin].doubt = 0;
    CarvedRecord record;
    for (std::size_t doubt = 0; doubt < queue.size(); ++doubt) {
        const auto ended = positions.find(end);
        if (ended != positions.end() && ended->second.doubt < static_cast<int>(doubt)) break;
        // A reading of no doubt adds to the bucket being taken.
        for (std::size_t i = 0; i < queue[doubt].size(); ++i) {
            const std::size_t at = queue[doubt][i];
            if (at == end || positions[at].read || positions[at].doubt != static_cast<int>(doubt)) continue;
            std::vector<Option> options;
            for (std::size_t reading = 0; reading < cells.count(); ++reading) {
                std::size_t cell_end = 0;
                int cell_doubt = 0;
                if (budget && !budget->Spend()) return false;
                if (!cells.Read(at, end, reading, &record, &cell_end, &cell_doubt) || cell_end <= at) continue;
                // A reading fixed only by where the cell ends cannot take the
                // region's end for that: a later cell may have taken its tail.
                if (cell_doubt == kFixedByEnd && cell_end == end) continue;
                options.push_back(Option{reading, cell_end, cell_doubt});
                const int total = static_cast<int>(doubt) + cell_doubt;
                const auto known = positions.find(cell_end);
                if (known != positions.end() && known->second.doubt <= total) continue;
                positions[cell_end].doubt = total;
                if (queue.size() <= static_cast<std::size_t>(total)) queue.resize(total + 1);
                queue[total].push_back(cell_end);
            }
            Position& position = positions[at];
            position.read = true;
            position.options = std::move(options);
            read_order.push_back(at);
        }
    }
    const auto ended = positions.find(end);
    if (ended == positions.end()) return false;
    ended->second.on_a_way = true;
    // A reading is on a least-doubt way when it reaches its cell's end at the
    // least doubt that end takes, and the end is on one. Cells end past
    // where they start, so the positions are settled from the last back.
    auto leads_on = [&](const Position& from, const Option& option) {
        const Position& to = positions[option.end];
        return to.on_a_way && to.doubt == from.doubt + option.doubt;
    };
    std::sort(read_order.begin(), read_order.end(), std::greater<std::size_t>());
    for (const std::size_t at : read_order) {
        Position& position = positions[at];
        for (const Option& option : position.options) position.on_a_way = position.on_a_way || leads_on(position, option);
    }
    if (!positions[begin].on_a_way) return false;
    for (std::size_t at = begin; at != end;) {
        const Position& position = positions[at];
        const auto next = std::find_if(position.options.begin(), position.options.end(),
                                       [&](const Option& option) { return leads_on(position, option); });
        starts->push_back(at);
        readings->push_back(next->reading);
        at = next->end;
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

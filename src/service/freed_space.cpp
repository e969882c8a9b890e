#include "service/freed_space.h"

#include "service/cell_readings.h"

namespace service::sqlite {

namespace {

// Up to three bytes too few for a freeblock are left as a fragment after a
// cell; a region may end with one.
constexpr std::size_t kMaxFragment = 3;
constexpr std::size_t kMinFreeblock = 4;

// The readings of one cell position: first the whole cell, then each
// damaged reading in order.
class CellPosition {
public:
    CellPosition(const CarveContext& context, Bytes page, const DamagedCellReader& damaged)
        : context_(context), page_(page), damaged_(damaged) {}

    std::size_t count() const { return 1 + damaged_.reading_count(); }

    bool Read(std::size_t at, std::size_t limit, std::size_t reading, CarvedRecord* record, std::size_t* end,
              bool* strong) const {
        if (reading == 0) {
            *strong = true;
            return ReadWholeCell(context_, page_, at, limit, true, record, end);
        }
        return damaged_.Read(at, limit, reading - 1, record, end, strong);
    }

private:
    const CarveContext& context_;
    Bytes page_;
    const DamagedCellReader& damaged_;
};

struct Step {
    std::size_t at;
    std::size_t next_reading;
    std::size_t chosen = 0;
};

// A depth-first search, on an explicit stack, for readings of consecutive
// cells that end together with the region; positions from which no reading
// reaches the end are remembered so that none is tried twice.
bool FillRegion(const CellPosition& cells, std::size_t begin, std::size_t end, std::vector<Step>* path) {
    std::vector<bool> dead(end - begin + 1, false);
    path->assign(1, Step{begin, 0});
    CarvedRecord record;
    while (!path->empty()) {
        Step& step = path->back();
        if (step.at != begin && end - step.at <= kMaxFragment) return true;
        bool advanced = false;
        for (std::size_t reading = step.next_reading; reading < cells.count(); ++reading) {
            std::size_t cell_end = 0;
            bool strong = false;
            if (!cells.Read(step.at, end, reading, &record, &cell_end, &strong)) continue;
            if (cell_end <= step.at || dead[cell_end - begin]) continue;
            step.chosen = reading;
            step.next_reading = reading + 1;
            path->push_back(Step{cell_end, 0});
            advanced = true;
            break;
        }
        if (!advanced) {
            dead[path->back().at - begin] = true;
            path->pop_back();
        }
    }
    return false;
}

void Emit(CarvedRecord record, CarveSource source, std::vector<CarvedRecord>* records) {
    record.source = source;
    records->push_back(std::move(record));
}

}  // namespace

void CarveFreedRegion(const CarveContext& context, Bytes page, std::size_t begin, std::size_t end,
                      CarveSource source, std::vector<CarvedRecord>* records) {
    if (end > page.size() || begin + kMinFreeblock > end) return;
    const DamagedCellReader damaged(context, page);
    const CellPosition cells(context, page, damaged);
    std::vector<Step> path;
    CarvedRecord record;
    std::size_t cell_end = 0;
    bool strong = false;
    if (FillRegion(cells, begin, end, &path)) {
        path.pop_back();  // the step at the region's end
        for (const Step& step : path) {
            if (cells.Read(step.at, end, step.chosen, &record, &cell_end, &strong)) Emit(record, source, records);
        }
        return;
    }
    // No reading fills the region: keep the cells at its start whose
    // readings need no help from where the region ends.
    std::size_t at = begin;
    while (at + kMinFreeblock <= end) {
        bool found = false;
        for (std::size_t reading = 0; reading < cells.count() && !found; ++reading) {
            found = cells.Read(at, end, reading, &record, &cell_end, &strong) && strong && cell_end > at;
        }
        if (!found) return;
        Emit(record, source, records);
        at = cell_end;
    }
}

void CarveUnallocated(const CarveContext& context, Bytes page, std::size_t begin, std::size_t end,
                      CarveSource source, std::vector<CarvedRecord>* records) {
    end = std::min(end, page.size());
    CarvedRecord record;
    std::size_t at = begin;
    while (at + kMinFreeblock <= end) {
        if (page[at] == 0 && page[at + 1] == 0 && page[at + 2] == 0) {
            ++at;  // zeroed space: nothing starts here
            continue;
        }
        std::size_t cell_end = 0;
        if (ReadWholeCell(context, page, at, end, true, &record, &cell_end) && cell_end > at) {
            Emit(record, source, records);
            at = cell_end;
            continue;
        }
        // A freeblock header that survived: its next freeblock lies after it.
        const std::size_t next = Big16(page, at), size = Big16(page, at + 2);
        if (size >= kMinFreeblock && size <= end - at && (next == 0 || next >= at + size)) {
            const std::size_t before = records->size();
            CarveFreedRegion(context, page, at, at + size, source, records);
            if (records->size() > before) {
                at += size;
                continue;
            }
        }
        ++at;
    }
}

}  // namespace service::sqlite

#include "service/record_carver.h"

#include "service/carved_record_filter.h"
#include "service/freed_space.h"
#include "service/page_carver.h"
#include "service/page_stream.h"
#include "service/parallel_parts.h"
#include "service/sqlite_btree.h"
#include "service/sqlite_freelist.h"
#include "service/sqlite_journal.h"
#include "service/sqlite_schema_reader.h"
#include "service/sqlite_wal.h"

#include <algorithm>
#include <iterator>

namespace service::sqlite {

namespace {

constexpr PageSources kFreePage = {CarveSource::kFreelist, CarveSource::kFreelist, CarveSource::kFreelist};
constexpr PageSources kLivePage = {CarveSource::kFreeblock, CarveSource::kFreeblock, CarveSource::kUnallocated};
// The main file's image of a page the WAL has replaced: its cells may be
// gone from the current image.
constexpr PageSources kReplacedPage = {CarveSource::kWal, CarveSource::kFreeblock, CarveSource::kUnallocated};
constexpr PageSources kWalImage = {CarveSource::kWal, CarveSource::kWal, CarveSource::kWal};
constexpr PageSources kJournalImage = {CarveSource::kJournal, CarveSource::kJournal, CarveSource::kJournal};

// What each current page is: a leaf of which table, or a free page.
enum FreePage : std::uint8_t { kNotFree, kFreeLeaf, kFreeTrunk };

struct PageRoles {
    LeafOwners owners;
    std::vector<std::uint8_t> free;
};

PageRoles FindPageRoles(const PageStore& store, const std::vector<Table>& tables, const CarveContext& context) {
    PageRoles roles;
    roles.owners.assign(static_cast<std::size_t>(store.page_count()) + 1, 0);
    roles.free.assign(roles.owners.size(), kNotFree);
    const std::size_t owned = std::min<std::size_t>(tables.size(), kMaxOwnedTables);
    for (std::size_t t = 0; t < owned && !context.stopped(); ++t) {
        if (tables[t].root_page == 0) continue;
        const auto owner = static_cast<std::uint16_t>(t + 1);
        ForEachTableLeaf(store, tables[t].root_page, [&](std::uint32_t page) {
            if (roles.owners[page] == 0) roles.owners[page] = owner;
        });
    }
    ForEachFreelistPage(store, [&](std::uint32_t page, bool trunk) {
        roles.owners[page] = 0;
        roles.free[page] = trunk ? kFreeTrunk : kFreeLeaf;
    });
    return roles;
}

// The cells of a page's current image, which older images of it share.
CellKeys CurrentCellKeys(const PageStore& store, std::uint32_t number) {
    std::string page;
    if (!store.Read(number, &page)) return {};
    return ListedCellKeys(page, BtreeHeaderOffset(number), store.header().usable_size);
}

// The trunk's eight bytes of header took the place of a table leaf's, so
// what its list of leaves left of the page may begin with the rest of the
// leaf's cell pointer array: offsets into the page, the first two of which
// can read as a freeblock header spanning most of the page and hide the
// cells after them. The array ends at the first word that points nowhere
// past it.
std::size_t PastFormerCellPointers(std::string_view page, std::size_t at, std::size_t usable_size) {
    while (at + 2 <= usable_size) {
        const std::size_t pointer = Big16(page, at);
        if (pointer < at + 2 || pointer >= usable_size) break;
        at += 2;
    }
    return at;
}

// A trunk page's list of leaves overwrote the start of what the page held
// before; the cells at its end are often whole. What follows the list is
// read as it stands and, when it begins with former cell pointers, once
// more from past them: either reading can find cells the other misses, and
// the rows both find are one record once duplicates are dropped.
void CarveTrunk(const CarveContext& context, std::string_view page, WorkBudget* file_budget,
                std::vector<CarvedRecord>* records) {
    const std::size_t max_leaves = (context.usable_size - 8) / 4;
    const std::size_t leaves = std::min<std::size_t>(Big32(page, 4), max_leaves);
    const std::size_t after_list = 8 + 4 * leaves;
    const std::size_t after_pointers = PastFormerCellPointers(page, after_list, context.usable_size);
    const auto carve_from = [&](std::size_t begin) {
        WorkBudget budget(PageWorkBudget(context.usable_size), file_budget);
        CarveUnallocated(context, page, begin, context.usable_size, CarveSource::kFreelist, records, &budget);
    };
    carve_from(after_list);
    if (after_pointers != after_list) carve_from(after_pointers);
}

// One part of the main file's pages, whose work is bounded as a file of its
// size would be. The live cells of its current leaves go into `summary`, so
// that checking the records against them needs no second pass over the file.
void CarveMainFilePart(const CarveInput& input, const PageStore& store, const CarveContext& context,
                       const PageRoles& roles, std::size_t part, std::vector<CarvedRecord>* records,
                       LiveCellSummary* summary) {
    const std::uint32_t current = store.page_count();
    WorkBudget budget(FileWorkBudget(kPartBytes, context.usable_size));
    auto wanted = [&](std::uint32_t page) {
        // Pages past the current end were cut off by a commit in the WAL.
        return !context.stopped() && (page > current || roles.free[page] != kNotFree || roles.owners[page] != 0);
    };
    StreamPagePart(*input.database, store.header().page_size, store.file_page_count(), part, wanted,
                   [&](std::uint32_t number, std::string_view page) {
                       const std::size_t offset = BtreeHeaderOffset(number);
                       if (number <= current && roles.free[number] == kFreeTrunk) {
                           CarveTrunk(context, page, &budget, records);
                       } else if (number > current || roles.free[number] == kFreeLeaf) {
                           CarvePage(context, page, offset, true, number > current ? kReplacedPage : kFreePage, records,
                                     nullptr, &budget);
                       } else if (store.NewestInWal(number)) {
                           const auto live = CurrentCellKeys(store, number);
                           CarvePage(context, page, offset, true, kReplacedPage, records, &live, &budget);
                       } else {
                           CarvePage(context, page, offset, false, kLivePage, records, nullptr, &budget);
                           summary->AddPage(number, page, offset, context.usable_size);
                       }
                   });
    summary->Seal();
}

// One part of the WAL: frames [first, end). The live cells of the current
// leaf images among them go into `summary`, as the main file's do.
void CarveWalFrames(const WalIndex& wal, const PageStore& store, const CarveContext& context,
                    const PageRoles& roles, std::uint64_t first, std::uint64_t end,
                    std::vector<CarvedRecord>* records, LiveCellSummary* summary) {
    CellKeys keys;
    std::uint32_t keys_page = 0;
    WorkBudget budget(FileWorkBudget(kPartBytes, context.usable_size));
    wal.ForEachFrameIn(first, end, [&](const WalFrame& frame) {
        const std::uint32_t number = frame.page_number;
        if (number == 0) return !context.stopped();
        // The current image of a live leaf lists live cells; any other image
        // lists cells that may be gone.
        const bool live_leaf = number <= store.page_count() && roles.owners[number] != 0;
        const bool current_leaf = live_leaf && wal.NewestImage(number) == frame.image_offset;
        if (current_leaf || !live_leaf) {
            CarvePage(context, frame.image, BtreeHeaderOffset(number), !current_leaf, kWalImage, records, nullptr,
                      &budget);
            if (current_leaf) summary->AddPage(number, frame.image, BtreeHeaderOffset(number), context.usable_size);
            return !context.stopped();
        }
        // Frames of one page come together in commits; its current cells
        // are read once for each run of them.
        if (number != keys_page) {
            keys = CurrentCellKeys(store, number);
            keys_page = number;
        }
        CarvePage(context, frame.image, BtreeHeaderOffset(number), true, kWalImage, records, &keys, &budget);
        return !context.stopped();
    });
    summary->Seal();
}

// The main file's pages, then the WAL's frames, in parts carved side by side
// and joined in file order: the records come out as one pass in order finds
// them, each part holding no more than its own read at a time. `summaries`
// receives the live cells of each part: those of the current leaves, whether
// the main file or the WAL holds their image.
void CarveMainFileAndWal(const CarveInput& input, const PageStore& store, const WalIndex* wal,
                         const CarveContext& context, const PageRoles& roles, std::vector<CarvedRecord>* records,
                         std::vector<LiveCellSummary>* summaries) {
    const std::uint32_t page_size = store.header().page_size;
    const std::uint64_t frames = wal ? wal->frame_count() : 0;
    const std::uint64_t frames_per_part = ItemsPerPart(frames, kPartBytes / (page_size + kWalFrameHeaderSize) + 1);
    const std::size_t page_parts = PagePartCount(page_size, store.file_page_count());
    const std::size_t parts = page_parts + PartCount(frames, frames_per_part);
    std::vector<std::vector<CarvedRecord>> found(parts);
    summaries->assign(parts, LiveCellSummary());
    RunParts(parts, [&](std::size_t part) {
        if (part < page_parts) {
            CarveMainFilePart(input, store, context, roles, part, &found[part], &(*summaries)[part]);
        } else {
            const PartRange range = PartOf(frames, frames_per_part, part - page_parts);
            CarveWalFrames(*wal, store, context, roles, range.first, range.end, &found[part], &(*summaries)[part]);
        }
    });
    std::size_t total = records->size();
    for (const std::vector<CarvedRecord>& part : found) total += part.size();
    records->reserve(total);
    for (std::vector<CarvedRecord>& part : found) {
        records->insert(records->end(), std::make_move_iterator(part.begin()), std::make_move_iterator(part.end()));
        std::vector<CarvedRecord>().swap(part);
    }
}

// The deleted rows of `sqlite_master` describe dropped tables, whose rows
// are then named rather than left unmatched.
void RecoverDroppedTables(const PageStore& store, CarveContext context, std::vector<Table>* tables) {
    const std::vector<Table> schema_only(tables->begin(), tables->begin() + 1);
    context.tables = &schema_only;
    std::vector<CarvedRecord> rows;
    std::string page;
    ForEachTableLeaf(store, 1, [&](std::uint32_t number) {
        if (store.Read(number, &page)) CarvePage(context, page, BtreeHeaderOffset(number), false, kLivePage, &rows);
    });
    AddDroppedTables(rows, tables);
}

}  // namespace

CarveStatus CarveDeletedRecords(const CarveInput& input, CarveReport* report, const std::atomic<bool>* cancel) {
    *report = CarveReport{};
    std::string first;
    FileHeader header;
    if (!input.database->ReadAt(0, kFileHeaderSize, &first) || !ReadFileHeader(first, &header)) {
        return CarveStatus::kNotDatabase;
    }
    WalIndex wal;
    const bool has_wal = input.wal && wal.Read(*input.wal, header.page_size);
    const PageStore store(*input.database, header, has_wal ? &wal : nullptr);

    report->tables = ReadSchema(store);
    CarveContext context;
    context.tables = &report->tables;
    context.encoding = header.encoding;
    context.usable_size = header.usable_size;
    context.fetch = [&store](std::uint32_t number, std::string* page) { return store.Read(number, page); };
    context.cancel = cancel;
    auto stop = [&] {
        *report = CarveReport{};
        return CarveStatus::kStopped;
    };
    RecoverDroppedTables(store, context, &report->tables);

    const PageRoles roles = FindPageRoles(store, report->tables, context);
    if (context.stopped()) return stop();
    std::vector<CarvedRecord>& records = report->records;
    std::vector<LiveCellSummary> live_cells;
    CarveMainFileAndWal(input, store, has_wal ? &wal : nullptr, context, roles, &records, &live_cells);
    if (input.journal) {
        const std::uint32_t pages = std::max(store.page_count(), store.file_page_count());
        WorkBudget budget(FileWorkBudget(input.journal->size(), header.usable_size));
        ForEachJournalPage(*input.journal, header.page_size, pages, [&](std::uint32_t number, const std::string& page) {
            if (context.stopped()) return;
            const auto live = CurrentCellKeys(store, number);
            CarvePage(context, page, BtreeHeaderOffset(number), true, kJournalImage, &records, &live, &budget);
        });
    }
    if (context.stopped()) return stop();
    DropDuplicates(&records);
    DropLiveRows(store, context, roles.owners, live_cells, &records);
    if (context.stopped()) return stop();
    return CarveStatus::kCarved;
}

bool CarveDatabaseFile(const std::string& path, CarveReport* report, std::string* error,
                       const std::atomic<bool>* cancel) {
    const std::unique_ptr<ByteSource> database = OpenFileBytes(path);
    if (!database) {
        *error = path + " cannot be read";
        return false;
    }
    const std::unique_ptr<ByteSource> wal = OpenFileBytes(path + "-wal");
    const std::unique_ptr<ByteSource> journal = OpenFileBytes(path + "-journal");
    const CarveInput input{database.get(), wal.get(), journal.get()};
    switch (CarveDeletedRecords(input, report, cancel)) {
        case CarveStatus::kCarved: return true;
        case CarveStatus::kNotDatabase: *error = path + " is not an SQLite database"; return false;
        case CarveStatus::kStopped: *error = "the carve of " + path + " was stopped"; return false;
    }
    return false;
}

}  // namespace service::sqlite

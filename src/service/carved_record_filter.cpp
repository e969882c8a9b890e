#include "service/carved_record_filter.h"

#include "service/cell_readings.h"
#include "service/parallel_parts.h"

#include <algorithm>
#include <atomic>

namespace service::sqlite {

namespace {

// Whether `wide` says all that `narrow` says: every column `narrow` knows,
// with the same value, and its rowid when it has one.
bool Covers(const CarvedRecord& wide, const CarvedRecord& narrow, bool same_table) {
    if (wide.values.size() != narrow.values.size() || (same_table && wide.table != narrow.table)) return false;
    if (narrow.rowid && wide.rowid != narrow.rowid) return false;
    for (std::size_t i = 0; i < narrow.values.size(); ++i) {
        if (narrow.known[i] && (!wide.known[i] || wide.values[i] != narrow.values[i])) return false;
    }
    return true;
}

// A last value this long names one row: two records that end with it and
// differ elsewhere cannot both be right.
constexpr std::size_t kDistinctiveTail = 8;

bool Conflict(const CarvedRecord& a, const CarvedRecord& b) {
    if (a.table != b.table || a.values.size() != b.values.size() || a.values.empty()) return false;
    const Value& tail = a.values.back();
    if ((tail.kind != Value::Kind::kText && tail.kind != Value::Kind::kBlob) || tail.bytes.size() < kDistinctiveTail ||
        tail != b.values.back()) {
        return false;
    }
    return !Covers(a, b, true) && !Covers(b, a, true);
}

std::size_t KnownCount(const CarvedRecord& record) {
    std::size_t known = record.rowid ? 1 : 0;
    for (bool column : record.known) known += column ? 1 : 0;
    return known;
}

// One mark per record, which parts running side by side may each set.
using Marks = std::vector<char>;

// Removes the marked records, the others keeping their order: in place, as
// a large carve's records run to tens of megabytes.
void EraseMarked(const Marks& marked, std::vector<CarvedRecord>* records) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < records->size(); ++i) {
        if (marked[i]) continue;
        if (kept != i) (*records)[kept] = std::move((*records)[i]);
        ++kept;
    }
    records->erase(records->begin() + static_cast<std::ptrdiff_t>(kept), records->end());
}

// A live row: its rowid and values, the rowid alias column both as stored
// (NULL) and as read (the rowid), for records named by no table.
bool IsLiveCopy(const CarvedRecord& candidate, int table, const CarvedRecord& stored, const CarvedRecord& read) {
    if (candidate.table == table) return Covers(read, candidate, false);
    return candidate.table < 0 && Covers(stored, candidate, false);
}

// Records that end with the same distinctive value, so may say different
// things of the same row; 0 for a record whose last value is not one.
std::uint64_t DistinctiveTail(const CarvedRecord& record) {
    if (record.values.empty()) return 0;
    const Value& tail = record.values.back();
    if ((tail.kind != Value::Kind::kText && tail.kind != Value::Kind::kBlob) || tail.bytes.size() < kDistinctiveTail) {
        return 0;
    }
    return StoredValueHash(static_cast<std::uint64_t>(record.table + 2), tail.bytes) | 1;
}

// The records by fingerprint, for the live cells of a whole database to be
// looked up in. Most live cells match none, which a filter of one word per
// lookup, small enough to stay in cache, says before the sorted list (too
// large for that) is searched.
class FingerprintIndex {
public:
    explicit FingerprintIndex(const std::vector<CarvedRecord>& records) : filter_(kFilterWords, 0) {
        entries_.reserve(records.size());
        for (std::size_t i = 0; i < records.size(); ++i) {
            entries_.push_back({records[i].fingerprint, i});
            filter_[Word(records[i].fingerprint)] |= Bits(records[i].fingerprint);
        }
        std::sort(entries_.begin(), entries_.end());
    }

    bool Holds(std::uint64_t fingerprint) const {
        return MayHold(fingerprint) &&
               std::binary_search(entries_.begin(), entries_.end(), Entry{fingerprint, 0}, FingerprintLess());
    }

    // Calls `visit` with the index of every record of that fingerprint.
    template <typename Visit>
    void ForEach(std::uint64_t fingerprint, Visit visit) const {
        if (!MayHold(fingerprint)) return;
        auto it = std::lower_bound(entries_.begin(), entries_.end(), Entry{fingerprint, 0}, FingerprintLess());
        for (; it != entries_.end() && it->first == fingerprint; ++it) visit(it->second);
    }

private:
    using Entry = std::pair<std::uint64_t, std::size_t>;
    struct FingerprintLess {
        bool operator()(const Entry& a, const Entry& b) const { return a.first < b.first; }
    };
    // 128 KiB of words, three bits set in one word per record: for a hundred
    // thousand records, two or three live cells in a hundred pass by chance.
    static constexpr unsigned kWordShift = 14;
    static constexpr std::size_t kFilterWords = std::size_t{1} << kWordShift;
    // The fingerprint's top bits choose the word, its middle ones the bits.
    static std::size_t Word(std::uint64_t fingerprint) {
        return static_cast<std::size_t>(fingerprint >> (64 - kWordShift));
    }
    static std::uint64_t Bits(std::uint64_t fingerprint) {
        return std::uint64_t{1} << (fingerprint >> 20 & 63) | std::uint64_t{1} << (fingerprint >> 26 & 63) |
               std::uint64_t{1} << (fingerprint >> 32 & 63);
    }
    bool MayHold(std::uint64_t fingerprint) const {
        const std::uint64_t bits = Bits(fingerprint);
        return (filter_[Word(fingerprint)] & bits) == bits;
    }

    std::vector<Entry> entries_;
    std::vector<std::uint64_t> filter_;
};

// The records' short fingerprints, for a summary's cells to be looked up in:
// a bit per value of their top bits, sixteen bits or more per record (2 MiB
// at most, which most cells miss), then the sorted list.
class ShortFingerprints {
public:
    explicit ShortFingerprints(const std::vector<CarvedRecord>& records) {
        while (filter_shift_ < kMostFilterShift && (std::size_t{1} << filter_shift_) < 16 * records.size()) {
            ++filter_shift_;
        }
        filter_.assign((std::size_t{1} << filter_shift_) / 64, 0);
        sorted_.reserve(records.size());
        for (const CarvedRecord& record : records) {
            const std::uint32_t fingerprint = ShortFingerprint(record.sampled_fingerprint);
            sorted_.push_back(fingerprint);
            filter_[Word(fingerprint)] |= Bit(fingerprint);
        }
        std::sort(sorted_.begin(), sorted_.end());
    }

    bool MayHold(std::uint32_t fingerprint) const {
        return (filter_[Word(fingerprint)] & Bit(fingerprint)) != 0 &&
               std::binary_search(sorted_.begin(), sorted_.end(), fingerprint);
    }

private:
    static constexpr unsigned kMostFilterShift = 24;
    // 64-bit, as the shift is 32 for a filter of one word.
    std::size_t Word(std::uint32_t fingerprint) const {
        return static_cast<std::size_t>(std::uint64_t{fingerprint} >> (32 - filter_shift_ + 6));
    }
    std::uint64_t Bit(std::uint32_t fingerprint) const {
        return std::uint64_t{1} << (fingerprint >> (32 - filter_shift_) & 63);
    }

    unsigned filter_shift_ = 6;
    std::vector<std::uint64_t> filter_;
    std::vector<std::uint32_t> sorted_;
};

}  // namespace

void DropDuplicates(std::vector<CarvedRecord>* records) {
    std::vector<CarvedRecord>& all = *records;
    using KeyedIndex = std::pair<std::uint64_t, std::uint32_t>;  // a key and a record's index
    // Only records of one fingerprint can say the same: each group is read
    // in the order the records were found, through a sorted list of indices,
    // so that the records themselves stay where they are. Groups share no
    // record, so parts of whole groups are read side by side.
    std::vector<KeyedIndex> by_fingerprint;
    by_fingerprint.reserve(all.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        by_fingerprint.emplace_back(all[i].fingerprint, static_cast<std::uint32_t>(i));
    }
    std::sort(by_fingerprint.begin(), by_fingerprint.end());
    const auto group_end = [&](std::size_t first) {
        std::size_t end = first + 1;
        while (end < by_fingerprint.size() && by_fingerprint[end].first == by_fingerprint[first].first) ++end;
        return end;
    };
    constexpr std::uint64_t kRecordsPerPart = 1 << 14;
    const std::uint64_t per_part = ItemsPerPart(by_fingerprint.size(), kRecordsPerPart);
    const std::size_t parts = PartCount(by_fingerprint.size(), per_part);
    std::vector<Marks::value_type> dropped(all.size(), 0);
    RunParts(parts, [&](std::size_t part) {
        // A part takes the groups that start in its range.
        const PartRange range = PartOf(by_fingerprint.size(), per_part, part);
        std::size_t first = range.first;
        while (first > 0 && first < range.end && by_fingerprint[first - 1].first == by_fingerprint[first].first) {
            ++first;
        }
        std::vector<std::uint32_t> group_kept;
        while (first < range.end) {
            const std::size_t end = group_end(first);
            group_kept.clear();
            for (std::size_t g = first; g < end; ++g) {
                CarvedRecord& record = all[by_fingerprint[g].second];
                bool duplicate = false;
                for (std::uint32_t k : group_kept) {
                    CarvedRecord& other = all[k];
                    if (Covers(other, record, true)) {
                        duplicate = true;
                    } else if (Covers(record, other, true) && KnownCount(record) > KnownCount(other)) {
                        record.source = other.source;  // reported where it was first found
                        other = std::move(record);
                        duplicate = true;
                    }
                    if (duplicate) break;
                }
                if (duplicate) dropped[by_fingerprint[g].second] = 1;
                else group_kept.push_back(by_fingerprint[g].second);
            }
            first = end;
        }
    });
    std::vector<KeyedIndex>().swap(by_fingerprint);
    // A reading that only its region's end fixed gives way to a better
    // founded one of the same row that says otherwise.
    std::vector<KeyedIndex> founded_by_tail;
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (dropped[i] || all[i].evidence == 0) continue;
        const std::uint64_t tail = DistinctiveTail(all[i]);
        if (tail != 0) founded_by_tail.emplace_back(tail, static_cast<std::uint32_t>(i));
    }
    std::sort(founded_by_tail.begin(), founded_by_tail.end());
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (dropped[i] || all[i].evidence > 0) continue;
        const std::uint64_t tail = DistinctiveTail(all[i]);
        if (tail == 0) continue;
        for (auto it = std::lower_bound(founded_by_tail.begin(), founded_by_tail.end(), KeyedIndex(tail, 0));
             it != founded_by_tail.end() && it->first == tail && !dropped[i]; ++it) {
            dropped[i] = Conflict(all[it->second], all[i]) ? 1 : 0;
        }
    }
    EraseMarked(dropped, records);
}

void DropLiveRows(const PageStore& store, const CarveContext& context, const LeafOwners& owners,
                  const std::vector<LiveCellSummary>& summaries, std::vector<CarvedRecord>* records) {
    if (records->empty()) return;
    // Only the leaves of tables that records were matched to need reading,
    // unless some record fits no single table.
    std::vector<bool> wanted(context.tables->size(), false);
    for (const CarvedRecord& record : *records) {
        if (record.table < 0) wanted.assign(wanted.size(), true);
        else wanted[record.table] = true;
    }
    auto wanted_page = [&](std::uint32_t number) {
        return number < owners.size() && owners[number] != 0 && wanted[owners[number] - 1];
    };
    // The pages the summaries say may hold a record's copy: a large file's
    // millions of live cells are looked at one summary per part.
    std::vector<std::uint32_t> to_check;
    {
        const ShortFingerprints shorts(*records);
        std::vector<std::vector<std::uint32_t>> flagged(summaries.size());
        RunParts(summaries.size(), [&](std::size_t part) {
            summaries[part].ForEachPageToCheck([&](std::uint32_t cell) { return shorts.MayHold(cell); },
                                               [&](std::uint32_t number) {
                                                   if (wanted_page(number)) flagged[part].push_back(number);
                                               });
        });
        for (const std::vector<std::uint32_t>& pages : flagged) {
            to_check.insert(to_check.end(), pages.begin(), pages.end());
        }
    }
    std::sort(to_check.begin(), to_check.end());
    to_check.erase(std::unique(to_check.begin(), to_check.end()), to_check.end());

    const FingerprintIndex by_fingerprint(*records);
    const std::uint32_t usable = context.usable_size;
    // A consistent database chains each overflow page from one cell, so
    // following every live cell's chain fetches no more pages than it has.
    // A crafted one can make many cells share or cross one long chain: the
    // check follows no more than that, and when it runs out, no record that
    // an unfollowed cell might be a copy of is reported.
    std::atomic<std::int64_t> overflow_left{static_cast<std::int64_t>(store.page_count())};
    std::atomic<bool> ran_out{false};
    CarveContext charged = context;
    charged.fetch = [&](std::uint32_t number, std::string* page) {
        if (overflow_left.fetch_sub(1, std::memory_order_relaxed) <= 0) {
            ran_out.store(true, std::memory_order_relaxed);
            return false;
        }
        return context.fetch(number, page);
    };

    struct PartFindings {
        std::vector<std::size_t> live;                 // records that are live rows
        std::vector<bool> read_whole;                  // tables with a cell read whole
    };
    // Adds to `found` the index of every record that is a copy of a cell of
    // the page.
    auto check_page = [&](std::uint32_t number, std::string_view page,
                          PartFindings* found) {
        const int table = owners[number] - 1;
        PageHeader header;
        if (!ReadPageHeader(page, BtreeHeaderOffset(number), usable, &header) || header.type != kTableLeaf) return;
        for (std::uint32_t i = 0; i < header.cell_count; ++i) {
            const std::size_t cell = Big16(page, header.cell_pointers + 2 * static_cast<std::size_t>(i));
            if (cell < header.cell_pointers_end) continue;
            std::uint64_t fingerprint = 0;
            if (FingerprintInPlace(page, cell, usable, &fingerprint)) {
                if (!by_fingerprint.Holds(fingerprint)) continue;
            } else {
                found->read_whole[table] = true;
            }
            CarvedRecord stored;
            std::size_t end = 0;
            if (!ReadWholeCell(charged, page, cell, usable, false, &stored, &end) ||
                !by_fingerprint.Holds(stored.fingerprint)) {
                continue;
            }
            CarvedRecord read = stored;
            const int alias = (*context.tables)[table].rowid_alias;
            if (alias >= 0 && alias < static_cast<int>(read.values.size())) {
                read.values[alias].kind = Value::Kind::kInteger;
                read.values[alias].integer = *stored.rowid;
                // As stored, the alias column is NULL whatever was matched.
                stored.values[alias] = Value{};
            }
            by_fingerprint.ForEach(stored.fingerprint, [&](std::size_t i) {
                if (IsLiveCopy((*records)[i], table, stored, read)) found->live.push_back(i);
            });
        }
    };
    constexpr std::size_t kPagesPerPart = 256;
    std::vector<PartFindings> parts(PartCount(to_check.size(), kPagesPerPart));
    RunParts(parts.size(), [&](std::size_t part) {
        const PartRange range = PartOf(to_check.size(), kPagesPerPart, part);
        PartFindings& found = parts[part];
        found.read_whole.assign(context.tables->size(), false);
        std::string page;
        for (std::uint64_t i = range.first; i < range.end && !context.stopped(); ++i) {
            if (store.Read(to_check[i], &page)) check_page(to_check[i], page, &found);
        }
    });
    Marks live(records->size(), 0);
    std::vector<bool> read_whole(context.tables->size(), false);
    for (const PartFindings& found : parts) {
        for (std::size_t i : found.live) live[i] = 1;
        for (std::size_t t = 0; t < found.read_whole.size(); ++t) read_whole[t] = read_whole[t] || found.read_whole[t];
    }
    if (ran_out) {
        for (std::size_t i = 0; i < records->size(); ++i) {
            const int table = (*records)[i].table;
            if (table < 0 || read_whole[table]) live[i] = 1;
        }
    }

    EraseMarked(live, records);
}

}  // namespace service::sqlite

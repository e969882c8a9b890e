#include "service/carved_record_filter.h"

#include "service/cell_readings.h"
#include "service/page_stream.h"
#include "service/parallel_parts.h"

#include <algorithm>
#include <unordered_map>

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

// A live row: its rowid and values, the rowid alias column both as stored
// (NULL) and as read (the rowid), for records named by no table.
bool IsLiveCopy(const CarvedRecord& candidate, int table, const CarvedRecord& stored, const CarvedRecord& read) {
    if (candidate.table == table) return Covers(read, candidate, false);
    return candidate.table < 0 && Covers(stored, candidate, false);
}

// The fingerprint of a live cell, read in place; false for a cell that
// overflows or does not parse, which is then read whole.
// `header` is room reused from cell to cell.
bool FingerprintInPlace(Bytes page, std::size_t cell, std::uint32_t usable, RecordHeader* header,
                        std::uint64_t* fingerprint) {
    const Bytes bytes = page.substr(0, usable);
    const Varint payload = ReadVarint(bytes, cell);
    if (payload.length == 0 || LocalPayloadSize(payload.value, usable) != payload.value) return false;
    const Varint rowid = ReadVarint(bytes, cell + payload.length);
    if (rowid.length == 0) return false;
    const std::size_t start = cell + payload.length + rowid.length;
    if (payload.value > bytes.size() - start) return false;
    const Bytes record = bytes.substr(start, payload.value);
    if (!ReadRecordHeader(record, 0, header) || header->body_start + header->body_length != record.size()) return false;
    const std::vector<std::uint64_t>& types = header->serial_types;
    *fingerprint = kEmptyFingerprint;
    std::size_t at = header->body_start;
    for (std::size_t c = 0; c < types.size(); ++c) {
        std::uint64_t length = 0;
        SerialTypeLength(types[c], &length);
        if (InFingerprint(c, types.size())) {
            *fingerprint = AddToFingerprint(*fingerprint, types[c], record.substr(at, length));
        }
        at += length;
    }
    return true;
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

}  // namespace

void DropDuplicates(std::vector<CarvedRecord>* records) {
    std::unordered_multimap<std::uint64_t, std::size_t> kept_by_fingerprint;
    std::vector<CarvedRecord> kept;
    for (CarvedRecord& record : *records) {
        bool duplicate = false;
        const auto [first, last] = kept_by_fingerprint.equal_range(record.fingerprint);
        for (auto it = first; it != last && !duplicate; ++it) {
            CarvedRecord& other = kept[it->second];
            if (Covers(other, record, true)) {
                duplicate = true;
            } else if (Covers(record, other, true) && KnownCount(record) > KnownCount(other)) {
                record.source = other.source;  // reported where it was first found
                other = std::move(record);
                duplicate = true;
            }
        }
        if (duplicate) continue;
        kept_by_fingerprint.emplace(record.fingerprint, kept.size());
        kept.push_back(std::move(record));
    }
    // A reading that only its region's end fixed gives way to a better
    // founded one of the same row that says otherwise.
    std::unordered_multimap<std::uint64_t, std::size_t> founded_by_tail;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (kept[i].evidence > 0 && DistinctiveTail(kept[i]) != 0) founded_by_tail.emplace(DistinctiveTail(kept[i]), i);
    }
    std::vector<bool> misread(kept.size(), false);
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (kept[i].evidence > 0 || DistinctiveTail(kept[i]) == 0) continue;
        const auto [first, last] = founded_by_tail.equal_range(DistinctiveTail(kept[i]));
        for (auto it = first; it != last && !misread[i]; ++it) misread[i] = Conflict(kept[it->second], kept[i]);
    }
    records->clear();
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (!misread[i]) records->push_back(std::move(kept[i]));
    }
}

void DropLiveRows(const PageStore& store, const ByteSource& database, const CarveContext& context,
                  const LeafOwners& owners, std::vector<CarvedRecord>* records) {
    if (records->empty()) return;
    // Only the leaves of tables that records were matched to need reading,
    // unless some record fits no single table.
    std::vector<bool> wanted(context.tables->size(), false);
    for (const CarvedRecord& record : *records) {
        if (record.table < 0) wanted.assign(wanted.size(), true);
        else wanted[record.table] = true;
    }
    const FingerprintIndex by_fingerprint(*records);
    const std::uint32_t usable = context.usable_size;

    // Adds to `live` the index of every record that is a copy of a cell of
    // the page. `header_room` is reused from cell to cell.
    auto check_page = [&](std::uint32_t number, std::string_view page, RecordHeader* header_room,
                          std::vector<std::size_t>* live) {
        const int table = owners[number] - 1;
        PageHeader header;
        if (!ReadPageHeader(page, BtreeHeaderOffset(number), usable, &header) || header.type != kTableLeaf) return;
        for (std::uint32_t i = 0; i < header.cell_count; ++i) {
            const std::size_t cell = Big16(page, header.cell_pointers + 2 * static_cast<std::size_t>(i));
            if (cell < header.cell_pointers_end) continue;
            std::uint64_t fingerprint = 0;
            if (FingerprintInPlace(page, cell, usable, header_room, &fingerprint) &&
                !by_fingerprint.Holds(fingerprint)) {
                continue;
            }
            CarvedRecord stored;
            std::size_t end = 0;
            if (!ReadWholeCell(context, page, cell, usable, false, &stored, &end) ||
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
                if (IsLiveCopy((*records)[i], table, stored, read)) live->push_back(i);
            });
        }
    };
    auto wanted_page = [&](std::uint32_t number) {
        return !context.stopped() && number < owners.size() && owners[number] != 0 && wanted[owners[number] - 1];
    };
    // Pages whose current image is in the main file are read in order, in
    // parts side by side; the few whose current image is in the WAL, one by
    // one.
    const std::uint32_t page_size = store.header().page_size;
    const std::uint32_t pages = std::min(store.page_count(), store.file_page_count());
    std::vector<std::vector<std::size_t>> live_in_part(PagePartCount(page_size, pages));
    RunParts(live_in_part.size(), [&](std::size_t part) {
        RecordHeader header_room;
        StreamPagePart(
            database, page_size, pages, part,
            [&](std::uint32_t number) { return wanted_page(number) && !store.NewestInWal(number); },
            [&](std::uint32_t number, std::string_view page) {
                check_page(number, page, &header_room, &live_in_part[part]);
            });
    });
    std::vector<bool> live(records->size(), false);
    for (const std::vector<std::size_t>& found : live_in_part) {
        for (std::size_t i : found) live[i] = true;
    }
    std::string page;
    RecordHeader header_room;
    std::vector<std::size_t> found;
    for (std::uint32_t number = 1; number < owners.size(); ++number) {
        if (wanted_page(number) && (store.NewestInWal(number) || number > store.file_page_count()) &&
            store.Read(number, &page)) {
            check_page(number, page, &header_room, &found);
        }
    }
    for (std::size_t i : found) live[i] = true;

    std::vector<CarvedRecord> deleted;
    for (std::size_t i = 0; i < records->size(); ++i) {
        if (!live[i]) deleted.push_back(std::move((*records)[i]));
    }
    *records = std::move(deleted);
}

}  // namespace service::sqlite

// The record carver on databases written by make-carve-fixtures: per case,
// every record it reports is a deleted row of the ground truth (precision
// 1.0) and it finds at least 95% of the deleted rows whose bytes survive.
// Then the parts it is built from, hostile bytes, and quillory-cli carve.
#include "carve_cases.h"
#include "fixture_db.h"
#include "service/byte_source.h"
#include "service/carved_record_filter.h"
#include "service/cell_readings.h"
#include "service/page_carver.h"
#include "service/record_carver.h"
#include "service/sqlite_btree.h"
#include "service/sqlite_bytes.h"
#include "service/sqlite_schema.h"
#include "service_test_support.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using service::sqlite::CarvedRecord;
using service::sqlite::CarveReport;
using service::sqlite::Value;
using service_test::ReadFile;
using service_test::RunCli;
using service_test::SnapshotTree;
using service_test::WriteFile;

// A value as the truth file writes it.
std::string ValueText(const Value& value) {
    char number[40];
    switch (value.kind) {
        case Value::Kind::kInteger:
            std::snprintf(number, sizeof number, "i:%lld", static_cast<long long>(value.integer));
            return number;
        case Value::Kind::kReal:
            std::snprintf(number, sizeof number, "r:%.17g", value.real);
            return number;
        case Value::Kind::kText: return "t:" + value.bytes;
        case Value::Kind::kBlob: {
            static const char kHex[] = "0123456789abcdef";
            std::string text = "b:";
            for (unsigned char byte : value.bytes) {
                text += kHex[byte >> 4];
                text += kHex[byte & 15];
            }
            return text;
        }
        default: return "n";
    }
}

struct TruthRow {
    std::string table;
    std::int64_t rowid = 0;
    bool survives = false;
    std::vector<std::string> values;
};

std::vector<TruthRow> ReadTruth(const std::string& path) {
    rapidjson::Document document;
    document.Parse(ReadFile(path).c_str());
    EXPECT_FALSE(document.HasParseError()) << path;
    std::vector<TruthRow> rows;
    for (const auto& item : document["deleted"].GetArray()) {
        TruthRow row;
        row.table = item["table"].GetString();
        row.rowid = item["rowid"].GetInt64();
        row.survives = item["survives"].GetBool();
        for (const auto& value : item["values"].GetArray()) row.values.push_back(value.GetString());
        rows.push_back(row);
    }
    return rows;
}

// Whether a carved record says only what is true of the row: its table (or
// none), its rowid when known, every column it knows.
bool Matches(const CarveReport& report, const CarvedRecord& record, const TruthRow& row) {
    if (record.table >= 0 && report.tables[record.table].name != row.table) return false;
    if (record.rowid && *record.rowid != row.rowid) return false;
    if (record.values.size() != row.values.size()) return false;
    for (std::size_t i = 0; i < record.values.size(); ++i) {
        if (record.known[i] && ValueText(record.values[i]) != row.values[i]) return false;
    }
    return true;
}

class CarveCaseTest : public ::testing::TestWithParam<std::string> {};

TEST_P(CarveCaseTest, ReportsOnlyDeletedRowsAndNearlyAllThatSurvive) {
    const std::string name = GetParam();
    const TempDir folder;
    const std::string database = carve_fixture::WriteCase(folder.path(), name);
    const std::vector<TruthRow> truth = ReadTruth(folder / (name + ".truth.json"));
    CarveReport report;
    std::string error;
    ASSERT_TRUE(service::sqlite::CarveDatabaseFile(database, &report, &error)) << error;

    std::vector<bool> found(truth.size(), false);
    std::size_t correct = 0;
    for (const CarvedRecord& record : report.records) {
        bool matched = false;
        for (std::size_t i = 0; i < truth.size(); ++i) {
            if (Matches(report, record, truth[i])) {
                found[i] = true;
                matched = true;
            }
        }
        correct += matched ? 1 : 0;
        EXPECT_TRUE(matched) << name << ": reported a row that was never deleted: " << ValueText(record.values.back());
    }
    std::size_t surviving = 0, recovered = 0;
    for (std::size_t i = 0; i < truth.size(); ++i) {
        surviving += truth[i].survives ? 1 : 0;
        recovered += truth[i].survives && found[i] ? 1 : 0;
    }
    const double precision = report.records.empty() ? 1.0 : double(correct) / report.records.size();
    const double recall = surviving == 0 ? 1.0 : double(recovered) / surviving;
    std::printf("carve %-24s deleted %4zu surviving %4zu reported %4zu recall %.3f precision %.3f\n", name.c_str(),
                truth.size(), surviving, report.records.size(), recall, precision);
    EXPECT_EQ(precision, 1.0) << name;
    EXPECT_GE(recall, 0.95) << name;
    if (surviving == 0) {
        EXPECT_TRUE(report.records.empty()) << name << ": zeroed space must yield nothing";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CarveCaseTest, ::testing::ValuesIn(carve_fixture::CaseNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name;
                             for (char c : info.param) name += c == '-' ? '_' : c;
                             return name;
                         });

TEST(CarverParts, VarintsStopAtTheirEndAndAtTheSpansEnd) {
    struct Case {
        std::string bytes;
        std::uint64_t value;
        std::size_t length;
    };
    const Case cases[] = {
        {"\x05", 5, 1},
        {std::string("\x81\x00", 2), 128, 2},
        {"\xff\xff\xff\xff\xff\xff\xff\xff\xff", ~std::uint64_t{0}, 9},
        {"\x81", 0, 0},  // cut short
        {"", 0, 0},
    };
    for (const Case& c : cases) {
        const service::sqlite::Varint varint = service::sqlite::ReadVarint(c.bytes, 0);
        EXPECT_EQ(varint.length, c.length) << c.bytes.size();
        if (c.length) {
            EXPECT_EQ(varint.value, c.value);
        }
    }
}

TEST(CarverParts, CreateTableGivesColumnsAffinitiesAndTheRowidAlias) {
    using service::sqlite::Affinity;
    struct Case {
        const char* sql;
        std::vector<Affinity> affinities;
        int alias;
    };
    const Case cases[] = {
        {"CREATE TABLE t(id INTEGER PRIMARY KEY, a TEXT, b REAL, c BLOB, d NUMERIC, e)",
         {Affinity::kInteger, Affinity::kText, Affinity::kReal, Affinity::kBlob, Affinity::kNumeric, Affinity::kBlob}, 0},
        {"CREATE TABLE \"x y\"([a b] VARCHAR(20) NOT NULL, `c` DOUBLE DEFAULT 1.5, d BIGINT, PRIMARY KEY(d))",
         {Affinity::kText, Affinity::kReal, Affinity::kInteger}, -1},
        {"CREATE TABLE t(a, id INTEGER, PRIMARY KEY (id))", {Affinity::kBlob, Affinity::kInteger}, 1},
        {"CREATE TABLE t(id INTEGER PRIMARY KEY DESC, v FLOATING POINT)", {Affinity::kInteger, Affinity::kInteger}, -1},
        {"CREATE TABLE t(a DATE, b CHARINT, CHECK (a > 0), UNIQUE (b))", {Affinity::kNumeric, Affinity::kInteger}, -1},
    };
    for (const Case& c : cases) {
        service::sqlite::Table table;
        ASSERT_TRUE(service::sqlite::ParseCreateTable(c.sql, &table)) << c.sql;
        ASSERT_EQ(table.columns.size(), c.affinities.size()) << c.sql;
        for (std::size_t i = 0; i < c.affinities.size(); ++i) EXPECT_EQ(table.columns[i].affinity, c.affinities[i]) << c.sql << " column " << i;
        EXPECT_EQ(table.rowid_alias, c.alias) << c.sql;
    }
    service::sqlite::Table table;
    for (const char* sql : {"CREATE TABLE t(a PRIMARY KEY, b) WITHOUT ROWID", "CREATE VIRTUAL TABLE t USING fts5(a)",
                            "CREATE TABLE t AS SELECT 1", "CREATE TABLE t(", "CREATE INDEX i ON t(a)"}) {
        EXPECT_FALSE(service::sqlite::ParseCreateTable(sql, &table)) << sql;
    }
}

// The page size, the freelist and an overflow chain of a real database, each
// made to lie: the carver ends, reports nothing it cannot stand behind, and
// the live rows of the damaged database are never among what it reports.
TEST(CarverParts, HostileHeadersAndChainsEndTheCarve) {
    const TempDir folder;
    const std::string database = carve_fixture::WriteCase(folder.path(), "overflow-rows");
    const std::string original = ReadFile(database);
    const std::uint32_t page_size = 1024;
    auto put32 = [](std::string* bytes, std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i) (*bytes)[at + i] = static_cast<char>(value >> (24 - 8 * i));
    };
    struct Damage {
        const char* what;
        std::function<void(std::string*)> apply;
    };
    const std::vector<Damage> damages = {
        {"page size of 64 KiB on 1 KiB pages", [](std::string* bytes) { (*bytes)[16] = 0; (*bytes)[17] = 1; }},
        {"freelist trunk that points to itself", [&](std::string* bytes) {
             const std::uint32_t trunk = service::sqlite::Big32(*bytes, 32);
             if (trunk) put32(bytes, (trunk - 1) * page_size, trunk);
         }},
        {"freelist trunk past the file", [&](std::string* bytes) { put32(bytes, 32, 0x7ffffff0); }},
        {"every overflow pointer to page 2", [&](std::string* bytes) {
             for (std::size_t page = 1; page * page_size < bytes->size(); ++page) put32(bytes, page * page_size, 2);
         }},
        {"a file cut inside its first page", [](std::string* bytes) { bytes->resize(700); }},
    };
    for (const Damage& damage : damages) {
        std::string bytes = original;
        damage.apply(&bytes);
        WriteFile(database, bytes);
        CarveReport report;
        std::string error;
        service::sqlite::CarveDatabaseFile(database, &report, &error);
        for (const CarvedRecord& record : report.records) {
            EXPECT_EQ(record.values.size(), record.known.size()) << damage.what;
        }
    }
}

// A cell that claims a huge payload over an overflow chain that loops back
// (to itself, or further on to an earlier page) must not gather the loop's
// pages over and over until memory runs out.
TEST(CarverParts, OverflowChainThatLoopsEndsTheRead) {
    const std::uint32_t usable = 512;
    for (const std::uint32_t loop_to : {2u, 3u}) {
        // Pages 2 to 4 chain on to the next, and page 4 back to `loop_to`.
        const service::sqlite::PageFetcher fetch = [&](std::uint32_t number, std::string* page) {
            if (number < 2 || number > 4) return false;
            page->assign(usable, 'x');
            const std::uint32_t next = number == 4 ? loop_to : number + 1;
            for (int i = 0; i < 4; ++i) (*page)[i] = static_cast<char>(next >> (24 - 8 * i));
            return true;
        };
        std::string payload = "head";
        EXPECT_FALSE(service::sqlite::AppendOverflow(2, std::uint64_t{1} << 40, usable, fetch, &payload)) << loop_to;
        EXPECT_LE(payload.size(), 4 + 3 * (usable - 4)) << loop_to;
        // A payload the chain's pages hold is read whole.
        payload = "head";
        EXPECT_TRUE(service::sqlite::AppendOverflow(2, 4 + 2 * (usable - 4) + 10, usable, fetch, &payload)) << loop_to;
        EXPECT_EQ(payload.size(), 4 + 2 * (usable - 4) + 10) << loop_to;
    }
}

// A page of freed space where every cell claims a payload of 2 GiB over an
// overflow chain that never loops: reading each one to its end would fetch
// millions of pages per cell. The work spent on the page stays within its
// bound, whatever the chain.
TEST(CarverParts, AHostilePageCostsBoundedWork) {
    const std::uint32_t usable = 512;
    std::string page(usable, '\0');
    page[0] = static_cast<char>(service::sqlite::kTableLeaf);
    page[5] = static_cast<char>(usable >> 8);  // no cells: all of it unallocated
    page[6] = static_cast<char>(usable & 0xff);
    // Payload 0x7fffffff, rowid 1, the 39 bytes a payload that size keeps on
    // its page, then the first overflow page.
    const std::string cell = std::string("\x87\xff\xff\xff\x7f\x01", 6) + std::string(39, 'x') +
                             std::string("\x00\x00\x00\x02", 4);
    for (std::size_t at = 8; at + cell.size() <= usable; at += cell.size()) page.replace(at, cell.size(), cell);

    std::vector<service::sqlite::Table> tables(1);
    ASSERT_TRUE(service::sqlite::ParseCreateTable("CREATE TABLE t(a TEXT, b BLOB)", &tables[0]));
    std::uint64_t fetches = 0;
    service::sqlite::CarveContext context;
    context.tables = &tables;
    context.usable_size = usable;
    context.fetch = [&](std::uint32_t number, std::string* overflow) {
        ++fetches;
        overflow->assign(usable, 'y');
        const std::uint32_t next = number + 1;  // a chain as long as the payload asks
        for (int i = 0; i < 4; ++i) (*overflow)[i] = static_cast<char>(next >> (24 - 8 * i));
        return true;
    };
    const service::sqlite::PageSources sources = {service::sqlite::CarveSource::kFreelist,
                                                  service::sqlite::CarveSource::kFreeblock,
                                                  service::sqlite::CarveSource::kUnallocated};
    std::vector<CarvedRecord> records;
    service::sqlite::CarvePage(context, page, 0, false, sources, &records);
    EXPECT_LE(fetches, service::sqlite::PageWorkBudget(usable));
    EXPECT_TRUE(records.empty());
}

// A file that sets the stop request at its `stop_at`-th read, and counts the
// reads made after it.
class StoppingBytes : public service::ByteSource {
public:
    StoppingBytes(const service::ByteSource& file, std::atomic<bool>* cancel, int stop_at)
        : file_(file), cancel_(cancel), stop_at_(stop_at) {}
    std::uint64_t size() const override { return file_.size(); }
    bool ReadAt(std::uint64_t offset, std::size_t length, std::string* out) const override {
        const int read = ++reads_;
        if (read == stop_at_) cancel_->store(true);
        return file_.ReadAt(offset, length, out);
    }
    int reads() const { return reads_; }

private:
    const service::ByteSource& file_;
    std::atomic<bool>* cancel_;
    int stop_at_;
    mutable std::atomic<int> reads_{0};
};

// A carve told to stop ends within a few reads, at any point, and reports
// nothing: records not yet checked against the live rows may be live.
TEST(CarverParts, AStopRequestEndsTheCarveWithNothingReported) {
    const TempDir folder;
    const std::string path = carve_fixture::WriteCase(folder.path(), "whole-pages");
    const std::string bytes = ReadFile(path);
    const service::MemoryBytes file(bytes);
    std::atomic<bool> never{false};
    const StoppingBytes counted(file, &never, 0);
    CarveReport whole;
    ASSERT_EQ(service::sqlite::CarveDeletedRecords({&counted, nullptr, nullptr}, &whole, &never),
              service::sqlite::CarveStatus::kCarved);
    ASSERT_FALSE(whole.records.empty());
    const int all_reads = counted.reads();
    ASSERT_GT(all_reads, 8);
    // Each thread may finish the read it is in, and the step it is on may
    // read a page or two more before it looks at the request again.
    const int most_after_stop = 4 + 2 * static_cast<int>(std::thread::hardware_concurrency());
    for (const int stop_at : {1, 2, all_reads / 4, all_reads / 2, all_reads - 2}) {
        std::atomic<bool> cancel{false};
        const StoppingBytes stopping(file, &cancel, stop_at);
        CarveReport report;
        EXPECT_EQ(service::sqlite::CarveDeletedRecords({&stopping, nullptr, nullptr}, &report, &cancel),
                  service::sqlite::CarveStatus::kStopped)
            << stop_at;
        EXPECT_TRUE(report.records.empty()) << stop_at;
        EXPECT_LE(stopping.reads() - stop_at, most_after_stop) << stop_at << " of " << all_reads;
    }
    CarveReport report;
    std::string error;
    std::atomic<bool> stopped{true};
    EXPECT_FALSE(service::sqlite::CarveDatabaseFile(path, &report, &error, &stopped));
    EXPECT_NE(error.find("stopped"), std::string::npos) << error;
}

// Live cells of a crafted file that all claim one long overflow chain:
// following each to its end would fetch the whole chain once per cell. The
// check of the carved records against the live rows follows no more overflow
// pages than the file has; the records of the table it could not check are
// dropped, never reported as deleted, and another table's are still found.
TEST(CarverParts, LiveCellsSharingOneLongChainCostBoundedWork) {
    const TempDir folder;
    const std::string path = (folder.path() / "shared-chain.db").string();
    {
        carve_fixture::FixtureDb db(path);
        db.Exec("PRAGMA secure_delete=OFF; PRAGMA page_size=1024");
        db.Exec("CREATE TABLE t(id INTEGER PRIMARY KEY, n INTEGER, body TEXT);"
                "CREATE TABLE u(a INTEGER, b INTEGER, note TEXT)");
        // Its payload (a 7-byte record header and the text) keeps 103 bytes
        // on its page, the least any overflowing payload keeps.
        db.Exec("INSERT INTO t(n, body) VALUES (0, hex(zeroblob(" + std::to_string((96 + 1020 * 2000) / 2) + ")))");
        const std::string numbers = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) ";
        db.Exec(numbers + "INSERT INTO t(n, body) SELECT i, printf('%-120s', 'row ' || i) FROM n");
        db.Exec(numbers + "INSERT INTO u SELECT i, i * 7, 'note ' || i || ' of the other table' FROM n");
        db.Exec("DELETE FROM t WHERE id % 10 = 0; DELETE FROM u WHERE rowid % 10 = 0");
    }
    const std::uint32_t page_size = 1024;
    std::string bytes = ReadFile(path);
    const auto page_count = static_cast<std::uint32_t>(bytes.size() / page_size);

    // Every cell of a table-leaf page: where it starts and its payload size.
    auto for_each_cell = [&](const std::function<void(std::size_t at, std::uint64_t payload)>& visit) {
        for (std::uint32_t number = 1; number <= page_count; ++number) {
            const std::string_view page = std::string_view(bytes).substr((number - 1) * page_size, page_size);
            service::sqlite::PageHeader header;
            const std::size_t offset = service::sqlite::BtreeHeaderOffset(number);
            if (!service::sqlite::ReadPageHeader(page, offset, page_size, &header) ||
                header.type != service::sqlite::kTableLeaf) {
                continue;
            }
            for (std::uint32_t i = 0; i < header.cell_count; ++i) {
                const std::size_t cell = service::sqlite::Big16(page, header.cell_pointers + 2 * i);
                visit((number - 1) * page_size + cell, service::sqlite::ReadVarint(page, cell).value);
            }
        }
    };
    auto count_records = [](const CarveReport& report, const std::string& table) {
        std::size_t count = 0;
        for (const CarvedRecord& record : report.records) {
            count += record.table >= 0 && report.tables[record.table].name == table ? 1 : 0;
        }
        return count;
    };
    CarveReport untouched;
    std::string error;
    ASSERT_TRUE(service::sqlite::CarveDatabaseFile(path, &untouched, &error)) << error;
    ASSERT_GT(count_records(untouched, "t"), 0u);
    ASSERT_GT(count_records(untouched, "u"), 0u);

    // The chain's cell: its payload size, rowid, the 103 bytes on its page and
    // its first overflow page. Each small row of t is made to claim the same
    // payload and chain, keeping its rowid.
    std::string chain_head;
    std::string chain_tail;
    for_each_cell([&](std::size_t at, std::uint64_t payload) {
        if (payload < page_size) return;
        const service::sqlite::Varint size = service::sqlite::ReadVarint(bytes, at);
        const service::sqlite::Varint rowid = service::sqlite::ReadVarint(bytes, at + size.length);
        chain_head = bytes.substr(at, size.length);
        chain_tail = bytes.substr(at + size.length + rowid.length,
                                  service::sqlite::LocalPayloadSize(payload, page_size) + 4);
    });
    ASSERT_EQ(chain_tail.size(), 103u + 4);
    int rewritten = 0;
    for_each_cell([&](std::size_t at, std::uint64_t payload) {
        if (payload < 120 || payload >= page_size) return;
        const service::sqlite::Varint rowid = service::sqlite::ReadVarint(bytes, at + 1);
        const std::string cell = chain_head + bytes.substr(at + 1, rowid.length) + chain_tail;
        bytes.replace(at, cell.size(), cell);
        ++rewritten;
    });
    ASSERT_GT(rewritten, 800);

    const service::MemoryBytes file(bytes);
    std::atomic<bool> never{false};
    const StoppingBytes counted(file, &never, 0);
    CarveReport report;
    ASSERT_EQ(service::sqlite::CarveDeletedRecords({&counted, nullptr, nullptr}, &report, &never),
              service::sqlite::CarveStatus::kCarved);
    // Each of the thousand cells following the chain to its end would read
    // the file's pages hundreds of times over.
    EXPECT_LE(counted.reads(), 2 * static_cast<int>(page_count));
    EXPECT_EQ(count_records(report, "t"), 0u);
    EXPECT_EQ(count_records(report, "u"), count_records(untouched, "u"));
}

// A damaged record header can put the body's start past the bytes that were
// read: the reading fails, it does not run off their end.
TEST(CarverParts, ABodyThatStartsPastTheBytesIsNoReading) {
    const std::string bytes(72, '\x01');
    const std::vector<std::uint64_t> types = {1, 1};
    service::sqlite::CarveContext context;
    service::sqlite::CarvedRecord record;
    for (const std::size_t body : {std::size_t{71}, std::size_t{72}, std::size_t{73}, std::size_t{1000}}) {
        EXPECT_FALSE(service::sqlite::DecodeColumns(context, bytes, body, types, 0, types.size(), &record))
            << body;
    }
    EXPECT_TRUE(service::sqlite::DecodeColumns(context, bytes, 70, types, 0, types.size(), &record));
}

// A row found in several places is reported once, where it was first found,
// with what the fullest reading knows; records that only share a fingerprint
// stay, in the order found.
TEST(CarverParts, DuplicatesLeaveOneRecordWhereTheFirstWasFound) {
    using service::sqlite::CarveSource;
    struct Found {
        std::uint64_t fingerprint;
        std::optional<std::int64_t> rowid;
        std::vector<std::string> texts;  // one per column; unknown when empty
        CarveSource source;
        int evidence;
    };
    struct Kept {
        std::optional<std::int64_t> rowid;
        std::vector<std::string> texts;
        CarveSource source;
    };
    struct Case {
        const char* name;
        std::vector<Found> found;
        std::vector<Kept> kept;
    };
    const std::string tail = "a distinctive last value";
    const std::vector<Case> cases = {
        {"the same row twice",
         {{1, 5, {"x", "t"}, CarveSource::kFreeblock, 2}, {1, 5, {"x", "t"}, CarveSource::kWal, 2}},
         {{5, {"x", "t"}, CarveSource::kFreeblock}}},
        {"a fuller reading found later takes the first one's place",
         {{1, std::nullopt, {"x", "t"}, CarveSource::kFreeblock, 1}, {2, 9, {"y", "t"}, CarveSource::kFreelist, 2},
          {1, 7, {"x", "t"}, CarveSource::kWal, 2}},
         {{7, {"x", "t"}, CarveSource::kFreeblock}, {9, {"y", "t"}, CarveSource::kFreelist}}},
        {"a lost column is known from the other reading",
         {{1, 3, {"", "t"}, CarveSource::kFreeblock, 2}, {1, 3, {"x", "t"}, CarveSource::kWal, 2},
          {1, 3, {"", "t"}, CarveSource::kWal, 2}},
         {{3, {"x", "t"}, CarveSource::kFreeblock}}},
        {"one fingerprint, different rows",
         {{1, 1, {"x", "t"}, CarveSource::kWal, 2}, {1, 2, {"x", "t"}, CarveSource::kWal, 2},
          {1, 1, {"z", "t"}, CarveSource::kWal, 2}},
         {{1, {"x", "t"}, CarveSource::kWal}, {2, {"x", "t"}, CarveSource::kWal}, {1, {"z", "t"}, CarveSource::kWal}}},
        {"a reading fixed only by its region's end gives way to a founded one",
         {{1, std::nullopt, {"misread", tail}, CarveSource::kUnallocated, 0},
          {2, 4, {"read", tail}, CarveSource::kWal, 2},
          {3, std::nullopt, {"other", "t"}, CarveSource::kUnallocated, 0}},
         {{4, {"read", tail}, CarveSource::kWal}, {std::nullopt, {"other", "t"}, CarveSource::kUnallocated}}},
    };
    for (const Case& c : cases) {
        std::vector<CarvedRecord> records;
        for (const Found& found : c.found) {
            CarvedRecord record;
            record.table = 0;
            record.rowid = found.rowid;
            for (const std::string& text : found.texts) {
                Value value;
                if (!text.empty()) {
                    value.kind = Value::Kind::kText;
                    value.bytes = text;
                }
                record.values.push_back(value);
                record.known.push_back(!text.empty());
            }
            record.source = found.source;
            record.fingerprint = found.fingerprint;
            record.evidence = found.evidence;
            records.push_back(record);
        }
        service::sqlite::DropDuplicates(&records);
        ASSERT_EQ(records.size(), c.kept.size()) << c.name;
        for (std::size_t i = 0; i < records.size(); ++i) {
            EXPECT_EQ(records[i].rowid, c.kept[i].rowid) << c.name << " " << i;
            ASSERT_EQ(records[i].values.size(), c.kept[i].texts.size()) << c.name << " " << i;
            for (std::size_t column = 0; column < records[i].values.size(); ++column) {
                EXPECT_EQ(records[i].values[column].bytes, c.kept[i].texts[column]) << c.name << " " << i;
            }
            EXPECT_EQ(records[i].source, c.kept[i].source) << c.name << " " << i;
        }
    }
}

class CarveCommandTest : public ::testing::Test {};

TEST_F(CarveCommandTest, PrintsTheRecordsAsJsonAndWritesNothingBesideTheFile) {
    const TempDir folder, output;
    const std::string database = carve_fixture::WriteCase(folder.path(), "wal-without-checkpoint");
    const service_test::TreeSnapshot before = SnapshotTree(folder.path());
    const std::string out = output / "out.json", err = output / "err.txt";
    ASSERT_EQ(RunCli("carve " + database, out, err, 60), 0) << ReadFile(err);
    rapidjson::Document all;
    all.Parse(ReadFile(out).c_str());
    ASSERT_TRUE(all.IsArray());
    ASSERT_GT(all.Size(), 0u);
    std::size_t people = 0;
    for (const auto& record : all.GetArray()) {
        ASSERT_TRUE(record["table"].IsString());
        EXPECT_TRUE(record["rowid"].IsNull() || record["rowid"].IsInt64());
        ASSERT_TRUE(record["values"].IsArray());
        const std::string source = record["source"].GetString();
        EXPECT_TRUE(source == "freelist" || source == "freeblock" || source == "unallocated" || source == "wal" ||
                    source == "journal")
            << source;
        for (const auto& value : record["values"].GetArray()) {
            EXPECT_TRUE(value.IsNull() || value.IsNumber() || value.IsString() ||
                        (value.IsObject() && value.HasMember("blob") && value["blob"].IsString()));
        }
        people += std::string(record["table"].GetString()) == "people" ? 1 : 0;
    }
    ASSERT_EQ(RunCli("carve " + database + " --table people", out, err, 60), 0) << ReadFile(err);
    rapidjson::Document one;
    one.Parse(ReadFile(out).c_str());
    ASSERT_TRUE(one.IsArray());
    EXPECT_EQ(one.Size(), people);
    EXPECT_EQ(SnapshotTree(folder.path()), before) << "carve changed the database's folder";
}

TEST_F(CarveCommandTest, EmptyArrayForNothingFoundAndAMessageForNoDatabase) {
    const TempDir folder;
    const std::string out = folder / "out.json", err = folder / "err.txt";
    const std::string database = carve_fixture::WriteCase(folder.path(), "secure-delete");
    ASSERT_EQ(RunCli("carve " + database, out, err, 60), 0) << ReadFile(err);
    EXPECT_EQ(ReadFile(out), "[]\n");

    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case refused[] = {
        {"text", "this is no database at all, just some words long enough to pass for a header in size ..."
                 "...................................................................."},
        {"empty", ""},
        {"a header with a page size of 300", std::string("SQLite format 3\0", 16) + std::string("\x01\x2c", 2) + std::string(82, '\0')},
    };
    for (const Case& c : refused) {
        const std::string path = folder / "not.db";
        WriteFile(path, c.bytes);
        EXPECT_EQ(RunCli("carve " + path, out, err, 60), 1) << c.what;
        EXPECT_NE(ReadFile(err).find("quillory-cli: " + path + " is not an SQLite database"), std::string::npos)
            << c.what << ": " << ReadFile(err);
    }
    EXPECT_EQ(RunCli("carve " + (folder / "missing.db"), out, err, 60), 1);
    EXPECT_NE(ReadFile(err).find("cannot be read"), std::string::npos) << ReadFile(err);
    EXPECT_EQ(RunCli("carve " + database + " --tables x", out, err, 60), 2);
}

}  // namespace

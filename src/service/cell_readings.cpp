#include "service/cell_readings.h"

#include "service/record_matcher.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace service::sqlite {

namespace {

// The freeblock header: two bytes to the next freeblock, two of size.
constexpr std::size_t kOverwritten = 4;
// Past the overwritten bytes, the rest of a payload length and a rowid (nine
// bytes at most each) and the header size may come before the serial types.
constexpr std::size_t kMaxShift = 17;
// A lost serial type was one byte (the four overwritten bytes leave no room
// for more), so its value is at most a 57-byte text or blob.
constexpr std::size_t kMaxLostLength = 57;
// An overflow page costs about what this many readings do: copying its bytes
// outweighs parsing a few of them.
constexpr std::uint64_t kOverflowPageCost = 16;
// A record read from its surviving types alone must hold in each column a
// class that column naturally holds; anything else is more likely a
// misreading of other bytes.
constexpr std::size_t kDamagedUnnatural = 0;
// Nor does a reading that yields fewer than two values count: NULLs and a
// lone number are what zeroed or random bytes read as most easily.
constexpr std::size_t kDamagedMinValues = 2;

// Control characters other than tab and line breaks are what numbers and
// varints read as text look like; people's text has none.
bool HasControlText(const CarvedRecord& record) {
    for (std::size_t i = 0; i < record.values.size(); ++i) {
        if (!record.known[i] || record.values[i].kind != Value::Kind::kText) continue;
        for (unsigned char c : record.values[i].bytes) {
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return true;
        }
    }
    return false;
}

// In UTF-8 WorthDecoding has looked at the text as stored, which is the text
// decoded; in UTF-16 the decoded text is looked at.
bool ControlTextAfterDecoding(const CarveContext& context, const CarvedRecord& record) {
    return context.encoding != TextEncoding::kUtf8 && HasControlText(record);
}

// A number of six or eight bytes that are all printable characters is text
// read as a number: SQLite gives a number that many bytes only when it is
// too large for fewer, and the large numbers phones keep (dates counted in
// nanoseconds, identifiers) are no runs of letters. A damaged reading that
// puts one in a column has placed the types over other bytes.
bool IsTextReadAsNumber(std::uint64_t type, Bytes raw) {
    if (type != 5 && type != 6) return false;
    for (const unsigned char c : raw) {
        if (c < 0x20 || c > 0x7e) return false;
    }
    return true;
}

// What NonNullValues and HasControlText will say of a damaged reading once
// decoded, read from its stored bytes, so that the many readings of freed
// space that are garbage are dropped before their values are copied out.
// Text is looked at only in UTF-8, whose control characters are its bytes.
bool WorthDecoding(const CarveContext& context, Bytes bytes, std::size_t body,
                   const std::vector<std::uint64_t>& types) {
    std::size_t non_null = 0;
    std::size_t at = body;
    for (const std::uint64_t type : types) {
        std::uint64_t length = 0;
        SerialTypeLength(type, &length);
        if (at > bytes.size() || length > bytes.size() - at) return true;  // the decoding will say
        non_null += type != 0 ? 1 : 0;
        if (IsTextReadAsNumber(type, bytes.substr(at, length))) return false;
        if (context.encoding == TextEncoding::kUtf8 && type >= 13 && type % 2 == 1) {
            for (const unsigned char c : bytes.substr(at, length)) {
                if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return false;
            }
        }
        at += length;
    }
    return non_null >= kDamagedMinValues;
}

// The type a schema row's statement implies ("table" for CREATE TABLE ...),
// empty when the statement is none SQLite writes there.
std::string SchemaTypeOfStatement(const std::string& sql) {
    static const char* const kTypes[][2] = {{"CREATE TABLE", "table"},          {"CREATE VIRTUAL TABLE", "table"},
                                            {"CREATE INDEX", "index"},          {"CREATE UNIQUE INDEX", "index"},
                                            {"CREATE VIEW", "view"},            {"CREATE TRIGGER", "trigger"},
                                            {"CREATE TEMP TABLE", "table"}};
    for (const auto& type : kTypes) {
        if (sql.compare(0, std::strlen(type[0]), type[0]) == 0) return type[1];
    }
    return std::string();
}

// A schema row's statement must be one, and agree with its type.
bool SchemaRowMakesSense(const Table& table, CarvedRecord* record) {
    if (!table.strict_types || record->values.size() != 5) return true;
    const Value& sql = record->values[4];
    if (sql.kind == Value::Kind::kNull) return true;  // the rows of automatic indexes
    const std::string type = SchemaTypeOfStatement(sql.bytes);
    if (type.empty()) return false;
    if (!record->known[0]) {
        record->values[0].kind = Value::Kind::kText;
        record->values[0].bytes = type;
        record->known[0] = true;
    }
    return record->values[0].kind == Value::Kind::kText && record->values[0].bytes == type;
}

std::size_t NonNullValues(const CarvedRecord& record) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < record.values.size(); ++i) {
        count += record.known[i] && record.values[i].kind != Value::Kind::kNull ? 1 : 0;
    }
    return count;
}

}  // namespace

CarveContext WithOverflowCharged(const CarveContext& context, WorkBudget* budget) {
    if (!budget) return context;
    CarveContext charged = context;
    charged.fetch = [fetch = &context.fetch, budget](std::uint32_t number, std::string* page) {
        return budget->Spend(kOverflowPageCost) && (*fetch)(number, page);
    };
    return charged;
}

void ApplyRealAffinity(const Table& table, CarvedRecord* record) {
    for (std::size_t c = 0; c < record->values.size() && c < table.columns.size(); ++c) {
        Value& value = record->values[c];
        // SQLite stores a whole REAL as an integer to save space; SQL reads
        // it back as the REAL it was.
        if (table.columns[c].affinity == Affinity::kReal && value.kind == Value::Kind::kInteger) {
            value.kind = Value::Kind::kReal;
            value.real = static_cast<double>(value.integer);
        }
    }
}

bool DecodeColumns(const CarveContext& context, Bytes bytes, std::size_t body, const std::vector<std::uint64_t>& types,
                   std::size_t first_column, std::size_t columns, CarvedRecord* record) {
    // The record is reused from reading to reading: its strings keep their
    // room, so trying a reading rarely allocates.
    record->values.resize(columns);
    for (Value& value : record->values) {
        value.kind = Value::Kind::kNull;
        value.bytes.clear();
    }
    record->known.assign(columns, false);
    std::size_t at = body;
    std::uint64_t fingerprint_types = kEmptyFingerprint;
    std::size_t fingerprint_start = std::string::npos;
    for (std::size_t i = 0; i < types.size(); ++i) {
        std::uint64_t length = 0;
        SerialTypeLength(types[i], &length);
        // A damaged header may put the body past the bytes read.
        if (at > bytes.size() || length > bytes.size() - at) return false;
        const Bytes raw = bytes.substr(at, length);
        if (!DecodeValue(types[i], raw, context.encoding, &record->values[first_column + i])) return false;
        record->known[first_column + i] = true;
        if (InFingerprint(first_column + i, columns)) {
            fingerprint_types = AddTypeToFingerprint(fingerprint_types, types[i]);
            if (fingerprint_start == std::string::npos) fingerprint_start = at;
        }
        at += length;
    }
    if (fingerprint_start == std::string::npos) fingerprint_start = at;
    const Bytes fingerprinted = bytes.substr(fingerprint_start, at - fingerprint_start);
    record->fingerprint = FinishFingerprint(fingerprint_types, fingerprinted);
    record->sampled_fingerprint = SampledFingerprint(fingerprinted);
    return !types.empty();
}

bool ReadWholeCell(const CarveContext& context, Bytes page, std::size_t at, std::size_t limit, bool require_table,
                   CarvedRecord* record, std::size_t* end) {
    TableCell cell;
    if (!ReadTableLeafCell(page, at, limit, context.usable_size, context.fetch, &cell)) return false;
    RecordHeader header;
    if (!ReadRecordHeader(cell.payload, 0, &header) || header.body_start + header.body_length != cell.payload.size()) {
        return false;
    }
    const TableMatch match = MatchTable(*context.tables, header.serial_types, 0, kAnyUnnatural);
    if (require_table && !match.fits_any) return false;
    record->table = match.table;
    record->rowid = cell.rowid;
    if (!DecodeColumns(context, cell.payload, header.body_start, header.serial_types, 0, header.serial_types.size(),
                       record)) {
        return false;
    }
    if (match.table >= 0) {
        if (!SchemaRowMakesSense((*context.tables)[match.table], record)) return false;
        ApplyRealAffinity((*context.tables)[match.table], record);
        const int alias = (*context.tables)[match.table].rowid_alias;
        if (alias >= 0) {
            record->values[alias].kind = Value::Kind::kInteger;
            record->values[alias].integer = cell.rowid;
        }
    }
    *end = cell.end;
    return NonNullValues(*record) > 0;
}

DamagedCellReader::DamagedCellReader(const CarveContext& context, Bytes page) : context_(context), page_(page) {
    for (const Table& table : *context.tables) {
        if (std::find(column_counts_.begin(), column_counts_.end(), table.columns.size()) == column_counts_.end()) {
            column_counts_.push_back(table.columns.size());
        }
    }
    reading_count_ = column_counts_.size() * (kMaxShift + kMaxLostLength + 1);
}

bool DamagedCellReader::Read(std::size_t at, std::size_t limit, std::size_t reading, CarvedRecord* record,
                             std::size_t* end, int* doubt) const {
    const std::size_t widths = column_counts_.size();
    if (reading < widths * kMaxShift) {
        return ReadAllTypes(at, limit, reading / widths, column_counts_[reading % widths], record, end, doubt);
    }
    reading -= widths * kMaxShift;
    // Width first: the readings of one width share their serial types.
    return ReadFirstLost(at, limit, reading % (kMaxLostLength + 1), column_counts_[reading / (kMaxLostLength + 1)],
                         record, end, doubt);
}

bool DamagedCellReader::ReadAllTypes(std::size_t at, std::size_t limit, std::size_t shift, std::size_t columns,
                                     CarvedRecord* record, std::size_t* end, int* doubt) const {
    const Bytes bytes = page_.substr(0, limit);
    const std::size_t types_start = at + kOverwritten + shift;
    // Past the overwritten bytes, the header size that survived must count
    // one to nine bytes per type and itself, and the byte before it end the
    // rowid's varint: most places fail that before their types are read.
    if (types_start >= bytes.size()) return false;  // no room for a type
    if (shift > 0) {
        const std::size_t size_byte = Byte(bytes, types_start - 1);
        if (size_byte < columns + 1 || size_byte > 9 * columns + 1) return false;
        if (shift > 1 && (Byte(bytes, types_start - 2) & 0x80) != 0) return false;
    }
    std::vector<std::uint64_t>& types = all_types_;
    types.clear();
    std::size_t next = types_start;
    std::uint64_t body_length = 0;
    for (std::size_t c = 0; c < columns; ++c) {
        const Varint type = ReadVarint(bytes, next);
        std::uint64_t length = 0;
        if (type.length == 0 || !SerialTypeLength(type.value, &length)) return false;
        types.push_back(type.value);
        body_length += length;
        next += type.length;
    }
    // The header size, when it survived, counts itself and the types.
    const std::size_t header_size = next - types_start + 1;
    *doubt = kFixedByTypes;
    if (shift > 0) {
        if (header_size >= 0x80 || Byte(bytes, types_start - 1) != header_size) return false;
        *doubt = kFixedBySurvivingBytes;
    }
    std::string spilled;  // the record, when part of it went to overflow pages
    Bytes record_bytes = bytes;
    std::size_t body = next;
    std::size_t cell_end = next + body_length;
    if (body_length > limit - next) {
        if (!ReadSpilledRecord(types_start - 1, header_size + body_length, limit, &spilled, &cell_end)) return false;
        record_bytes = spilled;
        body = header_size;
    }
    const TableMatch match = MatchTable(*context_.tables, types, 0, kDamagedUnnatural);
    if (match.table < 0) return false;
    record->table = match.table;
    record->rowid.reset();
    if (!WorthDecoding(context_, record_bytes, body, types) ||
        !DecodeColumns(context_, record_bytes, body, types, 0, columns, record)) {
        return false;
    }
    ApplyRealAffinity((*context_.tables)[match.table], record);
    if (NonNullValues(*record) < kDamagedMinValues || ControlTextAfterDecoding(context_, *record)) return false;
    if (!SchemaRowMakesSense((*context_.tables)[match.table], record)) return false;
    // The rowid, and so the column that stands for it, went with the head.
    const int alias = (*context_.tables)[match.table].rowid_alias;
    if (alias >= 0) record->known[alias] = false;
    *end = cell_end;
    return true;
}

bool DamagedCellReader::ReadSpilledRecord(std::size_t payload_start, std::uint64_t payload_size, std::size_t limit,
                                          std::string* payload, std::size_t* end) const {
    // Too big for its page, the record kept its first bytes there, then the
    // number of its first overflow page, where the rest went.
    const std::uint64_t local = LocalPayloadSize(payload_size, context_.usable_size);
    if (local >= payload_size || payload_start + local + 4 > limit) return false;
    payload->assign(page_.substr(payload_start, local));
    *end = payload_start + local + 4;
    return AppendOverflow(Big32(page_, payload_start + local), payload_size, context_.usable_size, context_.fetch,
                          payload);
}

bool DamagedCellReader::ReadFirstLost(std::size_t at, std::size_t limit, std::size_t lost_length, std::size_t columns,
                                      CarvedRecord* record, std::size_t* end, int* doubt) const {
    if (columns < 2) return false;
    const Bytes bytes = page_.substr(0, limit);
    LostFirstParse& parse = lost_first_;
    if (parse.at != at || parse.columns != columns || parse.limit != limit) {
        parse.at = at;
        parse.columns = columns;
        parse.limit = limit;
        parse.types.clear();
        parse.body_length = 0;
        parse.match = TableMatch{};
        parse.next = at + kOverwritten;
        parse.valid = true;
        for (std::size_t c = 1; c < columns && parse.valid; ++c) {
            const Varint type = ReadVarint(bytes, parse.next);
            std::uint64_t length = 0;
            parse.valid = type.length != 0 && SerialTypeLength(type.value, &length);
            parse.types.push_back(type.value);
            parse.body_length += length;
            parse.next += type.length;
        }
        if (parse.valid) parse.match = MatchTable(*context_.tables, parse.types, 1, kDamagedUnnatural);
    }
    if (!parse.valid || parse.match.table < 0) return false;
    const std::vector<std::uint64_t>& types = parse.types;
    const std::size_t next = parse.next;
    const std::uint64_t body_length = parse.body_length;
    // A one-byte payload length: the whole record was under 128 bytes.
    if (next + lost_length + body_length > limit || next - at + lost_length + body_length > 0x80) return false;
    const TableMatch match = parse.match;
    const Table& table = (*context_.tables)[match.table];
    // A lost first column that is the rowid's was NULL, no bytes long.
    *doubt = table.rowid_alias == 0 ? kFixedBySurvivingBytes : kFixedByEnd;
    if (table.rowid_alias == 0 && lost_length != 0) return false;
    record->table = match.table;
    record->rowid.reset();
    if (!WorthDecoding(context_, bytes, next + lost_length, types) ||
        !DecodeColumns(context_, bytes, next + lost_length, types, 1, columns, record)) {
        return false;
    }
    ApplyRealAffinity(table, record);
    if (NonNullValues(*record) < kDamagedMinValues || ControlTextAfterDecoding(context_, *record)) return false;
    if (table.strict_types) {
        // A schema row's lost type is the one its statement implies, and
        // that fixes the reading as surely as a surviving byte.
        if (!SchemaRowMakesSense(table, record) || record->values[0].bytes.size() != lost_length) return false;
        *doubt = kFixedBySurvivingBytes;
    }
    if (table.rowid_alias > 0) record->known[table.rowid_alias] = false;
    *end = next + lost_length + body_length;
    return true;
}

}  // namespace service::sqlite

// The values of an SQLite record: its header of serial types and its body,
// decoded with every length checked and every text checked against the
// database's encoding. Text leaves as UTF-8 whatever the database stores.
#ifndef QUILLORY_SERVICE_SQLITE_RECORD_H
#define QUILLORY_SERVICE_SQLITE_RECORD_H

#include "service/sqlite_bytes.h"
#include "service/sqlite_file_header.h"

#include <cstdint>
#include <string>
#include <vector>

namespace service::sqlite {

struct Value {
    enum class Kind { kNull, kInteger, kReal, kText, kBlob };
    Kind kind = Kind::kNull;
    std::int64_t integer = 0;
    double real = 0;
    std::string bytes;  // text as UTF-8, or the blob

    bool operator==(const Value& other) const;
    bool operator!=(const Value& other) const { return !(*this == other); }
};

// A record's header: where its serial types begin and end, and the types.
struct RecordHeader {
    std::vector<std::uint64_t> serial_types;
    std::size_t body_start = 0;     // where the first value begins
    std::uint64_t body_length = 0;  // the sum of the values' lengths
};

// At most this many columns: SQLite's own limit is 32767, and records wider
// than any table of a phone's databases are not worth decoding.
constexpr std::size_t kMaxColumns = 2000;

// The serial types from `at` up to `end` (exclusive), which must end exactly
// there. False for a reserved type or a varint that runs past `end`.
bool ReadSerialTypes(Bytes bytes, std::size_t at, std::size_t end, RecordHeader* header);

// A whole record header at `at`: its size varint, then the types it covers.
bool ReadRecordHeader(Bytes bytes, std::size_t at, RecordHeader* header);

// One value of serial type `type` from `raw` (exactly its length). False for
// text that is invalid in the encoding or holds a NUL.
bool DecodeValue(std::uint64_t type, Bytes raw, TextEncoding encoding, Value* value);

// A short hash of a value as stored (serial type and raw bytes): a long
// value is known by its length, its head and its tail.
std::uint64_t StoredValueHash(std::uint64_t type, Bytes raw);

// A record's fingerprint, by which copies of the same row are found without
// decoding them: the serial types of its columns from the second on (of its
// only column when it has one), added in order by AddTypeToFingerprint, then
// the bytes of those columns' values, which lie side by side, hashed whole
// by FinishFingerprint. It is a filter, always followed by a comparison of
// the values; hashing the values in one run rather than one by one is what
// lets every live cell of a large database, of tables of sixty columns, be
// fingerprinted for little.
constexpr std::uint64_t kEmptyFingerprint = 14695981039346656037ull;
inline std::uint64_t AddTypeToFingerprint(std::uint64_t types, std::uint64_t type) {
    return (types ^ type) * 1099511628211ull;
}
inline std::uint64_t FinishFingerprint(std::uint64_t types, Bytes values) { return HashBytes(values, types); }
// What the carve keeps of every live cell of a file, to find the few pages
// that may hold a copy of a carved record: the head, tail and length of the
// values a fingerprint covers (StoredValueHash), without their types. It is
// equal whenever the fingerprints are, and needs neither the types read nor
// a long row's values hashed whole.
inline std::uint64_t SampledFingerprint(Bytes values) { return StoredValueHash(values.size(), values); }
inline bool InFingerprint(std::size_t column, std::size_t columns) { return column >= 1 || columns == 1; }

}  // namespace service::sqlite

#endif

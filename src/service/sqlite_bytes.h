// Bounded readers of the integers the SQLite file format is made of: big-endian
// fields and variable-length integers. Every read is checked against the end of
// its span, since every byte comes from a file that may be damaged or hostile.
#ifndef QUILLORY_SERVICE_SQLITE_BYTES_H
#define QUILLORY_SERVICE_SQLITE_BYTES_H

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace service::sqlite {

using Bytes = std::string_view;

inline std::uint32_t Byte(Bytes bytes, std::size_t at) { return static_cast<unsigned char>(bytes[at]); }

// 0 when the field does not fit.
inline std::uint32_t Big16(Bytes bytes, std::size_t at) {
    return at + 2 <= bytes.size() ? Byte(bytes, at) << 8 | Byte(bytes, at + 1) : 0;
}
inline std::uint32_t Big32(Bytes bytes, std::size_t at) {
    return at + 4 <= bytes.size()
               ? Byte(bytes, at) << 24 | Byte(bytes, at + 1) << 16 | Byte(bytes, at + 2) << 8 | Byte(bytes, at + 3)
               : 0;
}

// A varint at `at`: its value and its length in bytes (1 to 9); length 0 when
// it runs past the end of the span.
struct Varint {
    std::uint64_t value = 0;
    std::size_t length = 0;
};
// Most varints of a page are one byte (serial types, small rowids and
// lengths): those are read here, the longer ones by ReadLongVarint.
Varint ReadLongVarint(Bytes bytes, std::size_t at);
inline Varint ReadVarint(Bytes bytes, std::size_t at) {
    if (at < bytes.size() && Byte(bytes, at) < 0x80) return Varint{Byte(bytes, at), 1};
    return ReadLongVarint(bytes, at);
}

// A fast 64-bit hash of bytes, eight at a time: the carver fingerprints
// every cell it passes, so this is on its hot path.
std::uint64_t HashBytes(Bytes bytes, std::uint64_t seed);

// The body length of a record's serial type; false for the reserved types 10
// and 11, which no writer produces.
inline bool SerialTypeLength(std::uint64_t serial_type, std::uint64_t* length) {
    constexpr std::uint8_t kFixed[] = {0, 1, 2, 3, 4, 6, 8, 8, 0, 0};
    if (serial_type < 10) {
        *length = kFixed[serial_type];
        return true;
    }
    if (serial_type < 12) return false;
    *length = (serial_type - 12) / 2;
    return true;
}

}  // namespace service::sqlite

#endif

/*
 * Decodes SQLite records. ReadRecordHeader checks the header-size varint and has ReadSerialTypes
 * collect each column's serial type and add up the body length. DecodeValue then turns one type
 * and its raw bytes into a Value, bringing UTF-16 text to UTF-8 and refusing what SQLite would not
 * have stored. StoredValueHash fingerprints raw bytes, and Value::operator== compares decoded
 * ones.
 */
#include "service/sqlite_record.h"

#include "service/utf8_text.h"

#include <cstring>

namespace service::sqlite {

namespace {

std::int64_t SignedBigEndian(Bytes raw) {
    // Starts as all ones when the first byte's top bit is set, so short integers sign-extend: the
    // two bytes ff fe give -2.
    std::uint64_t value = Byte(raw, 0) & 0x80 ? ~std::uint64_t{0} : 0;
    for (std::size_t i = 0; i < raw.size(); ++i) value = value << 8 | Byte(raw, i);
    return static_cast<std::int64_t>(value);
}

// Example: U+00E9 gives 0xc3 0xa9, from 0xc0 | 0xe9 >> 6 and 0x80 | 0x29.
void AppendUtf8(std::uint32_t code, std::string* out) {
    if (code < 0x80) {
        out->push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out->push_back(static_cast<char>(0xc0 | code >> 6));
        out->push_back(static_cast<char>(0x80 | (code & 0x3f)));
    } else if (code < 0x10000) {
        out->push_back(static_cast<char>(0xe0 | code >> 12));
        out->push_back(static_cast<char>(0x80 | (code >> 6 & 0x3f)));
        out->push_back(static_cast<char>(0x80 | (code & 0x3f)));
    } else {
        out->push_back(static_cast<char>(0xf0 | code >> 18));
        out->push_back(static_cast<char>(0x80 | (code >> 12 & 0x3f)));
        out->push_back(static_cast<char>(0x80 | (code >> 6 & 0x3f)));
        out->push_back(static_cast<char>(0x80 | (code & 0x3f)));
    }
}

// UTF-16 to UTF-8; false for an odd length or a surrogate without its pair.
bool Utf16ToUtf8(Bytes raw, bool big_endian, std::string* out) {
    if (raw.size() % 2 != 0) return false;
    auto unit = [&](std::size_t i) {
        return big_endian ? Byte(raw, i) << 8 | Byte(raw, i + 1) : Byte(raw, i + 1) << 8 | Byte(raw, i);
    };
    for (std::size_t i = 0; i < raw.size(); i += 2) {
        std::uint32_t code = unit(i);
        // A low surrogate that comes first has no pair.
        if (code >= 0xdc00 && code < 0xe000) return false;
        if (code >= 0xd800 && code < 0xdc00) {
            if (i + 4 > raw.size()) return false;
            const std::uint32_t low = unit(i + 2);
            if (low < 0xdc00 || low >= 0xe000) return false;
            // Example: d83d de00 gives 0x10000 + (0x3d << 10) + 0x200 = 0x1f600.
            code = 0x10000 + ((code - 0xd800) << 10) + (low - 0xdc00);
            i += 2;
        }
        AppendUtf8(code, out);
    }
    return true;
}

}  // namespace

bool Value::operator==(const Value& other) const {
    if (kind != other.kind) return false;
    switch (kind) {
        case Kind::kNull: return true;
        case Kind::kInteger: return integer == other.integer;
        // Compared bitwise, so 0.0 and -0.0 differ.
        case Kind::kReal: return std::memcmp(&real, &other.real, sizeof real) == 0;
        default: return bytes == other.bytes;
    }
}

bool ReadSerialTypes(Bytes bytes, std::size_t at, std::size_t end, RecordHeader* header) {
    header->serial_types.clear();
    header->body_length = 0;
    if (end > bytes.size()) return false;
    while (at < end) {
        // Reading from a view cut at end keeps a varint from running past the header; a length of
        // 0 means it could not be read.
        const Varint type = ReadVarint(bytes.substr(0, end), at);
        std::uint64_t length = 0;
        if (type.length == 0 || !SerialTypeLength(type.value, &length)) return false;
        if (header->serial_types.size() == kMaxColumns) return false;
        header->serial_types.push_back(type.value);
        header->body_length += length;
        at += type.length;
    }
    header->body_start = end;
    return true;
}

bool ReadRecordHeader(Bytes bytes, std::size_t at, RecordHeader* header) {
    const Varint size = ReadVarint(bytes, at);
    // The header size counts its own varint, so a value no larger than that varint leaves no room
    // for types. The header must also fit in the bytes that follow at.
    if (size.length == 0 || size.value <= size.length || size.value > bytes.size() - at) return false;
    return ReadSerialTypes(bytes, at + size.length, at + size.value, header);
}

bool DecodeValue(std::uint64_t type, Bytes raw, TextEncoding encoding, Value* value) {
    // Cleared in place: a value decoded over and over keeps its string's room.
    value->kind = Value::Kind::kNull;
    value->integer = 0;
    value->real = 0;
    value->bytes.clear();
    // Serial types: 0 is NULL, 1 to 6 are big-endian integers, 7 is a double, 8 and 9 are the
    // constants 0 and 1; above that, even types become blobs and odd ones text.
    if (type == 0) return true;
    if (type <= 6) {
        value->kind = Value::Kind::kInteger;
        value->integer = SignedBigEndian(raw);
        return true;
    }
    if (type == 7) {
        std::uint64_t bits = 0;
        for (std::size_t i = 0; i < 8; ++i) bits = bits << 8 | Byte(raw, i);
        std::memcpy(&value->real, &bits, sizeof bits);
        // SQLite stores a NaN as NULL, so a NaN here is no value it wrote.
        if (value->real != value->real) return false;
        value->kind = Value::Kind::kReal;
        return true;
    }
    if (type == 8 || type == 9) {
        value->kind = Value::Kind::kInteger;
        value->integer = type == 9 ? 1 : 0;
        return true;
    }
    if (type % 2 == 0) {
        value->kind = Value::Kind::kBlob;
        value->bytes.assign(raw);
        return true;
    }
    value->kind = Value::Kind::kText;
    if (encoding == TextEncoding::kUtf8) {
        value->bytes.assign(raw);
        if (!IsValidUtf8(value->bytes)) return false;
    } else if (!Utf16ToUtf8(raw, encoding == TextEncoding::kUtf16be, &value->bytes)) {
        return false;
    }
    // Text that holds a NUL byte is refused as well.
    return value->bytes.find('\0') == std::string::npos;
}

std::uint64_t StoredValueHash(std::uint64_t type, Bytes raw) {
    constexpr std::size_t kEnd = 32;  // bytes of a long value's head and of its tail
    // Long values hash only 32 bytes from each end. The tail's hash is multiplied by 31 so that a
    // matching head and tail do not cancel to zero under XOR.
    if (raw.size() <= 2 * kEnd) return HashBytes(raw, type);
    // The length is in a text's or blob's type already.
    return HashBytes(raw.substr(0, kEnd), type) ^ HashBytes(raw.substr(raw.size() - kEnd), type) * 31;
}

}  // namespace service::sqlite

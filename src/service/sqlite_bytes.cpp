#include "service/sqlite_bytes.h"

#include <cstring>

namespace service::sqlite {

Varint ReadVarint(Bytes bytes, std::size_t at) {
    Varint varint;
    for (std::size_t i = 0; i < 9; ++i) {
        if (at + i >= bytes.size()) return Varint{};
        const std::uint32_t byte = Byte(bytes, at + i);
        if (i == 8) {
            // The ninth byte gives all eight of its bits.
            varint.value = varint.value << 8 | byte;
            varint.length = 9;
            return varint;
        }
        varint.value = varint.value << 7 | (byte & 0x7f);
        if ((byte & 0x80) == 0) {
            varint.length = i + 1;
            return varint;
        }
    }
    return Varint{};
}

std::uint64_t HashBytes(Bytes bytes, std::uint64_t seed) {
    constexpr std::uint64_t kMultiplier = 0x9e3779b97f4a7c15ull;
    auto mix = [](std::uint64_t hash, std::uint64_t word) {
        hash = (hash ^ word) * kMultiplier;
        return hash ^ hash >> 29;
    };
    // Two lanes of eight bytes each: neither waits for the other's multiply.
    std::uint64_t hash = seed ^ (bytes.size() * kMultiplier);
    std::uint64_t other = hash ^ 0x6a09e667f3bcc909ull;
    std::size_t at = 0;
    for (; at + 16 <= bytes.size(); at += 16) {
        std::uint64_t words[2];
        std::memcpy(words, bytes.data() + at, 16);
        hash = mix(hash, words[0]);
        other = mix(other, words[1]);
    }
    hash = mix(hash, other << 32 | other >> 32);
    if (at + 8 <= bytes.size()) {
        std::uint64_t word;
        std::memcpy(&word, bytes.data() + at, 8);
        hash = mix(hash, word);
        at += 8;
    }
    std::uint64_t tail = 0;
    std::memcpy(&tail, bytes.data() + at, bytes.size() - at);
    hash = (hash ^ tail) * kMultiplier;
    return hash ^ (hash >> 32);
}

bool SerialTypeLength(std::uint64_t serial_type, std::uint64_t* length) {
    static const std::uint64_t kFixed[] = {0, 1, 2, 3, 4, 6, 8, 8, 0, 0};
    if (serial_type < 10) {
        *length = kFixed[serial_type];
        return true;
    }
    if (serial_type < 12) return false;
    *length = (serial_type - 12) / 2;
    return true;
}

}  // namespace service::sqlite

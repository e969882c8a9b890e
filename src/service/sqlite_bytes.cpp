#include "service/sqlite_bytes.h"

#include <cstring>

namespace service::sqlite {

Varint ReadLongVarint(Bytes bytes, std::size_t at) {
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

namespace {

std::uint64_t Load64(const char* at) {
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

std::uint64_t Load32(const char* at) {
    std::uint32_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

}  // namespace

std::uint64_t HashBytes(Bytes bytes, std::uint64_t seed) {
    constexpr std::uint64_t kMultiplier = 0x9e3779b97f4a7c15ull;
    auto mix = [](std::uint64_t hash, std::uint64_t word) {
        hash = (hash ^ word) * kMultiplier;
        return hash ^ hash >> 29;
    };
    const char* data = bytes.data();
    const std::size_t size = bytes.size();
    std::uint64_t hash = seed ^ (size * kMultiplier);
    // The last bytes are read as whole words that may overlap the ones
    // before (the length is in the hash already), never byte by byte: most
    // values the carver hashes are short.
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    if (size > 16) {
        // Lanes of eight bytes each, none waiting for another's multiply:
        // four while 32 bytes are left (a live cell's values are hashed
        // whole), then two.
        std::uint64_t other = hash ^ 0x6a09e667f3bcc909ull;
        std::size_t at = 0;
        if (size > 32) {
            std::uint64_t third = hash ^ 0xbb67ae8584caa73bull;
            std::uint64_t fourth = hash ^ 0x3c6ef372fe94f82bull;
            for (; at + 32 < size; at += 32) {
                hash = mix(hash, Load64(data + at));
                other = mix(other, Load64(data + at + 8));
                third = mix(third, Load64(data + at + 16));
                fourth = mix(fourth, Load64(data + at + 24));
            }
            hash = mix(hash, third << 32 | third >> 32);
            other = mix(other, fourth << 32 | fourth >> 32);
        }
        for (; at + 16 < size; at += 16) {
            hash = mix(hash, Load64(data + at));
            other = mix(other, Load64(data + at + 8));
        }
        hash = mix(hash, other << 32 | other >> 32);
        low = Load64(data + size - 16);
        high = Load64(data + size - 8);
    } else if (size >= 8) {
        low = Load64(data);
        high = Load64(data + size - 8);
    } else if (size >= 4) {
        low = Load32(data);
        high = Load32(data + size - 4);
    } else if (size > 0) {
        low = static_cast<unsigned char>(data[0]) << 16 | static_cast<unsigned char>(data[size / 2]) << 8 |
              static_cast<unsigned char>(data[size - 1]);
    }
    hash = mix(mix(hash, low), high);
    hash *= kMultiplier;
    return hash ^ (hash >> 32);
}

}  // namespace service::sqlite

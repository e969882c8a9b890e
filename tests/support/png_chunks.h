// Building PNG files chunk by chunk, for tests that need a PNG no encoder
// writes: one that lies about its size, or holds damaged image data.
#ifndef QUILLORY_TESTS_SUPPORT_PNG_CHUNKS_H
#define QUILLORY_TESTS_SUPPORT_PNG_CHUNKS_H

#include <zlib.h>

#include <cstdint>
#include <string>

inline std::string BigEndian32(std::uint32_t value) {
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
            static_cast<char>(value >> 8), static_cast<char>(value)};
}

inline void AppendPngChunk(std::string* png, const char* type, const std::string& data) {
    const std::string typed = type + data;
    *png += BigEndian32(static_cast<std::uint32_t>(data.size())) + typed;
    *png += BigEndian32(static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()))));
}

#endif

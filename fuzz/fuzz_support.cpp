/*
 * Writes fuzz inputs to disk for parsers that read files.
 */
#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace fuzz {

void WriteInput(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    // Checked after close, so a failure while flushing the buffered bytes also aborts.
    if (!out) {
        std::fprintf(stderr, "quillory fuzz: cannot write %s\n", path.c_str());
        std::abort();
    }
}

}  // namespace fuzz

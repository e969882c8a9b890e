// What the fuzz targets whose parsers read files rather than bytes share:
// writing an input where the parser looks for it, in a TempDir of the tests'
// support kept for the whole run.
#ifndef QUILLORY_FUZZ_SUPPORT_H
#define QUILLORY_FUZZ_SUPPORT_H

#include "../tests/support/temp_dir.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// Replaces the file at `path` with exactly these bytes; aborts when it
// cannot, as a fuzzer that silently reads stale input would be worthless.
void WriteInput(const std::string& path, const std::uint8_t* data, std::size_t size);

}  // namespace fuzz

#endif

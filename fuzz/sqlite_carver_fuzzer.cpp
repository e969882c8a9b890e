// The SQLite record carver over a database, its -wal and its -journal, all
// hostile. The input frames them: four bytes (big-endian) of the database's
// length, the database, four bytes of the WAL's length, the WAL, and the
// journal in what remains.
#include "service/byte_source.h"
#include "service/record_carver.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

// The next framed part of the input; what remains when no length is left.
std::string_view TakePart(std::string_view* input) {
    if (input->size() < 4) {
        const std::string_view rest = *input;
        *input = std::string_view();
        return rest;
    }
    std::uint32_t length = 0;
    for (int i = 0; i < 4; ++i) length = length << 8 | static_cast<unsigned char>((*input)[i]);
    input->remove_prefix(4);
    const std::size_t take = std::min<std::size_t>(length, input->size());
    const std::string_view part = input->substr(0, take);
    input->remove_prefix(take);
    return part;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const service::MemoryBytes database(TakePart(&input));
    const service::MemoryBytes wal(TakePart(&input));
    const service::MemoryBytes journal(input);
    const service::sqlite::CarveInput carve{&database, wal.size() ? &wal : nullptr, journal.size() ? &journal : nullptr};
    service::sqlite::CarveReport report;
    service::sqlite::CarveDeletedRecords(carve, &report);
    return 0;
}

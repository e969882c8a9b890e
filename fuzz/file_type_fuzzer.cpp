// The type of an attachment from its first bytes, and from the identifier
// the database gives it.
#include "service/file_type.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    service::MimeTypeOfBytes(bytes);
    service::MimeTypeOfUti(bytes);
    return 0;
}

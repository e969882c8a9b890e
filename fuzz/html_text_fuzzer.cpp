// The HTML bodies of old notes, turned into plain text.
#include "service/html_text.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    service::HtmlToText({reinterpret_cast<const char*>(data), size});
    return 0;
}

// A message's attributedBody: the text of an archived NSAttributedString.
#include "service/typedstream_text.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    service::TypedstreamText({reinterpret_cast<const char*>(data), size});
    return 0;
}

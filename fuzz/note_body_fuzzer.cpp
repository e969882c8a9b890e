// A note's body (ZICNOTEDATA.ZDATA): gzip, then the protocol-buffer walk to
// the text and the attachment runs. Raw protocol buffers are taken too, so
// the fuzzer reaches the walker directly as well as through inflation.
#include "service/note_body.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    service::DecodeNoteBody({reinterpret_cast<const char*>(data), size});
    return 0;
}

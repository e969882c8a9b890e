// The keybag of an encrypted backup (BackupKeyBag of Manifest.plist).
#include "service/keybag.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    service::ParseKeybag({reinterpret_cast<const char*>(data), size});
    return 0;
}

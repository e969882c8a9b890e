// The keybag of an encrypted backup (BackupKeyBag in Manifest.plist): a run
// of tag-length-value items (4-byte tag, 4-byte big-endian length), first a
// header, then one group per protection class, each group opened by a UUID.
#ifndef QUILLORY_SERVICE_KEYBAG_H
#define QUILLORY_SERVICE_KEYBAG_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace service {

struct KeybagClassKey {
    std::uint32_t protection_class = 0;  // CLAS
    std::uint32_t wrap = 0;              // WRAP: bit 2 set when the password's key wraps it
    std::string wrapped_key;             // WPKY
};

struct Keybag {
    std::uint32_t version = 0;  // VERS
    std::uint32_t type = 0;     // TYPE
    // SALT and ITER: the PBKDF2-HMAC-SHA1 step, the only one of old keybags.
    std::string salt;
    std::uint32_t iterations = 0;
    // DPSL and DPIC: the PBKDF2-HMAC-SHA256 step that backups of iOS 10.2
    // and later run first; empty and 0 in older keybags.
    std::string double_salt;
    std::uint32_t double_iterations = 0;
    std::vector<KeybagClassKey> class_keys;

    bool has_double_step() const { return !double_salt.empty(); }
};

// The most rounds a keybag may ask for of either step: twice the 10,000,000
// of the PBKDF2-HMAC-SHA256 step of today's devices (the SHA-1 step has
// always used 10,000), so that a hostile count cannot hold the unlock for
// a minute.
constexpr std::uint32_t kMostKeybagIterations = 20000000;

// Null when the bytes are truncated or damaged: an item running past the
// end, a number that is not four bytes, a missing salt, a round count of 0
// or beyond the limit, or only one of DPSL and DPIC.
std::optional<Keybag> ParseKeybag(std::string_view bytes);

}  // namespace service

#endif

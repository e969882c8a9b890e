// The key made from a backup password, which wraps the class keys of the
// backup's keybag. Backups of iOS 10.2 and later run PBKDF2-HMAC-SHA256 over
// the password (DPSL, DPIC) and then PBKDF2-HMAC-SHA1 over its result (SALT,
// ITER); older ones only the SHA-1 step over the password. The keybag tells
// which by carrying DPSL and DPIC or not.
#ifndef QUILLORY_SERVICE_PASSWORD_KEY_H
#define QUILLORY_SERVICE_PASSWORD_KEY_H

#include "service/keybag.h"
#include "service/secure_bytes.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <string_view>

namespace service {

enum class PbkdfHash { kSha1, kSha256 };

// PBKDF2 with HMAC over `hash`; null when the arguments are refused, or
// when `cancel` (looked at every few thousand rounds) is set.
std::optional<SecureBytes> Pbkdf2(PbkdfHash hash, std::string_view secret, std::string_view salt,
                                  std::uint32_t iterations, size_t length,
                                  const std::atomic<bool>* cancel = nullptr);

// The 32-byte key that wraps the keybag's class keys; null when the keybag's
// counts are out of range or `cancel` is set. Takes seconds at the counts of
// real backups.
std::optional<SecureBytes> DerivePasswordKey(std::string_view password, const Keybag& keybag,
                                             const std::atomic<bool>* cancel = nullptr);

}  // namespace service

#endif

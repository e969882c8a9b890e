// AES key wrap (RFC 3394, default initial value), which protects every key
// of an encrypted backup: the class keys under the key made from the
// password, the Manifest.db key and each file's key under a class key.
#ifndef QUILLORY_SERVICE_AES_KEY_WRAP_H
#define QUILLORY_SERVICE_AES_KEY_WRAP_H

#include "service/secure_bytes.h"

#include <optional>
#include <string>
#include <string_view>

namespace service {

// The key inside `wrapped` (8 bytes longer than the key, at least 24 bytes,
// a multiple of 8) under `kek` (16, 24 or 32 bytes). Null when the sizes are
// wrong or the integrity check fails: for a key wrapped by the password's
// key, that is a wrong password.
std::optional<SecureBytes> AesUnwrapKey(const SecureBytes& kek, std::string_view wrapped);

// The reverse, for writing encrypted test backups; empty on wrong sizes.
std::string AesWrapKey(const SecureBytes& kek, const SecureBytes& key);

}  // namespace service

#endif

#include "service/password_key.h"

#include <openssl/evp.h>

#include <climits>

namespace service {
namespace {

constexpr size_t kKeySize = 32;

}  // namespace

std::optional<SecureBytes> Pbkdf2(PbkdfHash hash, std::string_view secret, std::string_view salt,
                                  std::uint32_t iterations, size_t length) {
    if (iterations == 0 || iterations > INT_MAX || secret.size() > INT_MAX || salt.size() > INT_MAX || length == 0 ||
        length > INT_MAX) {
        return std::nullopt;
    }
    SecureBytes key(length);
    const EVP_MD* digest = hash == PbkdfHash::kSha1 ? EVP_sha1() : EVP_sha256();
    // The secret goes to OpenSSL as it is: no copy of the password is made.
    if (PKCS5_PBKDF2_HMAC(secret.data(), static_cast<int>(secret.size()),
                          reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                          static_cast<int>(iterations), digest, static_cast<int>(length), key.data()) != 1) {
        return std::nullopt;
    }
    return key;
}

std::optional<SecureBytes> DerivePasswordKey(std::string_view password, const Keybag& keybag) {
    if (!keybag.has_double_step()) {
        return Pbkdf2(PbkdfHash::kSha1, password, keybag.salt, keybag.iterations, kKeySize);
    }
    std::optional<SecureBytes> first =
        Pbkdf2(PbkdfHash::kSha256, password, keybag.double_salt, keybag.double_iterations, kKeySize);
    if (!first) return std::nullopt;
    return Pbkdf2(PbkdfHash::kSha1, first->view(), keybag.salt, keybag.iterations, kKeySize);
}

}  // namespace service

#include "service/aes_key_wrap.h"

#include <openssl/evp.h>

#include <memory>

namespace service {
namespace {

constexpr size_t kSemiblock = 8;

struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

const EVP_CIPHER* WrapCipher(size_t kek_size) {
    switch (kek_size) {
        case 16: return EVP_aes_128_wrap();
        case 24: return EVP_aes_192_wrap();
        case 32: return EVP_aes_256_wrap();
        default: return nullptr;
    }
}

// One pass of the wrap or unwrap cipher over `in` into `out`, which has the
// size the result must have. The initial value is the default one.
bool RunWrap(bool wrap, const SecureBytes& kek, const unsigned char* in, size_t in_size, unsigned char* out,
             size_t out_size) {
    const EVP_CIPHER* cipher = WrapCipher(kek.size());
    if (!cipher) return false;
    CipherContext context(EVP_CIPHER_CTX_new());
    if (!context) return false;
    // The wrap modes are refused unless asked for by name.
    EVP_CIPHER_CTX_set_flags(context.get(), EVP_CIPHER_CTX_FLAG_WRAP_ALLOW);
    if (EVP_CipherInit_ex(context.get(), cipher, nullptr, kek.data(), nullptr, wrap ? 1 : 0) != 1) return false;
    int written = 0;
    if (EVP_CipherUpdate(context.get(), out, &written, in, static_cast<int>(in_size)) != 1) return false;
    int final_written = 0;
    if (EVP_CipherFinal_ex(context.get(), out + written, &final_written) != 1) return false;
    return static_cast<size_t>(written + final_written) == out_size;
}

}  // namespace

std::optional<SecureBytes> AesUnwrapKey(const SecureBytes& kek, std::string_view wrapped) {
    if (wrapped.size() < 3 * kSemiblock || wrapped.size() % kSemiblock != 0) return std::nullopt;
    SecureBytes key(wrapped.size() - kSemiblock);
    if (!RunWrap(false, kek, reinterpret_cast<const unsigned char*>(wrapped.data()), wrapped.size(), key.data(),
                 key.size())) {
        return std::nullopt;
    }
    return key;
}

std::string AesWrapKey(const SecureBytes& kek, const SecureBytes& key) {
    if (key.size() < 2 * kSemiblock || key.size() % kSemiblock != 0) return std::string();
    std::string wrapped(key.size() + kSemiblock, '\0');
    if (!RunWrap(true, kek, key.data(), key.size(), reinterpret_cast<unsigned char*>(&wrapped[0]), wrapped.size())) {
        return std::string();
    }
    return wrapped;
}

}  // namespace service

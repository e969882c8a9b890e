/*
 * Derives the backup password key with a PBKDF2 built on its own HMAC over OpenSSL digests, which
 * lets the long loop look at a cancel flag. KeyedHmac hashes the two padded key blocks once, and
 * each round copies those states. Pbkdf2 runs that HMAC round after round and XORs the results
 * into each output block. DerivePasswordKey chains one or two Pbkdf2 calls as the keybag's fields
 * require.
 */
#include "service/password_key.h"

#include <openssl/evp.h>

#include <algorithm>
#include <climits>
#include <memory>

namespace service {
namespace {

constexpr size_t kKeySize = 32;
// Rounds between two looks at the cancel flag: a few milliseconds.
constexpr std::uint32_t kRoundsPerChunk = 4096;

struct DigestContextDeleter {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
using DigestContext = std::unique_ptr<EVP_MD_CTX, DigestContextDeleter>;

// HMAC keyed with the secret once: the inner and outer digests with their
// padded keys already hashed, copied for each message. Millions of rounds
// run through it, so it costs no more per round than OpenSSL's own PBKDF2.
class KeyedHmac {
public:
    // Any hash other than kSha1 selects SHA-256.
    KeyedHmac(PbkdfHash hash, std::string_view secret)
        : digest_(hash == PbkdfHash::kSha1 ? EVP_sha1() : EVP_sha256()),
          inner_(EVP_MD_CTX_new()),
          outer_(EVP_MD_CTX_new()),
          work_(EVP_MD_CTX_new()) {
        const size_t block = static_cast<size_t>(EVP_MD_get_block_size(digest_));
        size_ = static_cast<size_t>(EVP_MD_get_size(digest_));
        // Any failure here or below leaves ok_ false, which makes Pbkdf2 return null; SHA-1 has a
        // 64-byte block and 20-byte output, SHA-256 a 64-byte block and 32-byte output.
        if (!inner_ || !outer_ || !work_ || block == 0 || size_ == 0 || size_ > block) return;
        SecureBytes key(block);  // zero-padded
        unsigned int hashed = 0;
        if (secret.size() > block) {
            // A secret longer than a block is replaced by its digest and zero-padded to the block,
            // as HMAC requires.
            if (EVP_Digest(secret.data(), secret.size(), key.data(), &hashed, digest_, nullptr) != 1) return;
        } else {
            std::copy(secret.begin(), secret.end(), key.data());
        }
        SecureBytes pad(block);
        // The key XOR 0x36 is HMAC's inner pad and the key XOR 0x5c its outer pad; the padded
        // blocks are hashed once here rather than in every round.
        for (size_t at = 0; at < block; ++at) pad.data()[at] = key.data()[at] ^ 0x36;
        if (EVP_DigestInit_ex(inner_.get(), digest_, nullptr) != 1 ||
            EVP_DigestUpdate(inner_.get(), pad.data(), block) != 1) {
            return;
        }
        for (size_t at = 0; at < block; ++at) pad.data()[at] = key.data()[at] ^ 0x5c;
        if (EVP_DigestInit_ex(outer_.get(), digest_, nullptr) != 1 ||
            EVP_DigestUpdate(outer_.get(), pad.data(), block) != 1) {
            return;
        }
        ok_ = true;
    }
    bool ok() const { return ok_; }
    size_t size() const { return size_; }
    // `out` holds size() bytes; `second` may be empty.
    bool Run(std::string_view first, std::string_view second, unsigned char* out) {
        unsigned int written = 0;
        // Computes the outer hash over the inner hash of first and second, starting each from its
        // stored state; out takes the inner digest first and is then hashed into the outer one
        // before being overwritten with the result.
        return EVP_MD_CTX_copy_ex(work_.get(), inner_.get()) == 1 &&
               EVP_DigestUpdate(work_.get(), first.data(), first.size()) == 1 &&
               EVP_DigestUpdate(work_.get(), second.data(), second.size()) == 1 &&
               EVP_DigestFinal_ex(work_.get(), out, &written) == 1 &&
               EVP_MD_CTX_copy_ex(work_.get(), outer_.get()) == 1 &&
               EVP_DigestUpdate(work_.get(), out, size_) == 1 && EVP_DigestFinal_ex(work_.get(), out, &written) == 1 &&
               written == size_;
    }

private:
    const EVP_MD* digest_;
    DigestContext inner_;
    DigestContext outer_;
    DigestContext work_;  // holds a keyed state while it runs: wiped by OpenSSL when freed
    size_t size_ = 0;
    bool ok_ = false;
};

bool Cancelled(const std::atomic<bool>* cancel) { return cancel && cancel->load(std::memory_order_relaxed); }

}  // namespace

std::optional<SecureBytes> Pbkdf2(PbkdfHash hash, std::string_view secret, std::string_view salt,
                                  std::uint32_t iterations, size_t length, const std::atomic<bool>* cancel) {
    // Zero iterations or zero length are refused, as are counts above INT_MAX.
    if (iterations == 0 || iterations > INT_MAX || secret.size() > INT_MAX || salt.size() > INT_MAX || length == 0 ||
        length > INT_MAX) {
        return std::nullopt;
    }
    KeyedHmac hmac(hash, secret);
    if (!hmac.ok()) return std::nullopt;
    SecureBytes key(length);
    SecureBytes round(hmac.size());  // U(i)
    SecureBytes sum(hmac.size());    // U(1) xor ... xor U(i)
    // Views round's own buffer, so each round hashes the previous round's output; Run has read it
    // before its final step overwrites it.
    const std::string_view round_bytes(reinterpret_cast<const char*>(round.data()), round.size());
    for (std::uint32_t block = 1, done = 0; done < length; ++block) {
        // The block index is 4 bytes, big-endian, counting from 1.
        const char index[4] = {static_cast<char>(block >> 24), static_cast<char>(block >> 16),
                               static_cast<char>(block >> 8), static_cast<char>(block)};
        if (!hmac.Run(salt, std::string_view(index, sizeof index), round.data())) return std::nullopt;
        std::copy(round.data(), round.data() + round.size(), sum.data());
        for (std::uint32_t i = 1; i < iterations; ++i) {
            // i starts at 1, so the first look at the flag comes at round 4096.
            if (i % kRoundsPerChunk == 0 && Cancelled(cancel)) return std::nullopt;
            if (!hmac.Run(round_bytes, std::string_view(), round.data())) return std::nullopt;
            for (size_t at = 0; at < sum.size(); ++at) sum.data()[at] ^= round.data()[at];
        }
        // For example, 32 bytes over SHA-1 take 20 from block 1 and 12 from block 2.
        const size_t take = std::min(sum.size(), length - done);
        std::copy(sum.data(), sum.data() + take, key.data() + done);
        done += static_cast<std::uint32_t>(take);
    }
    return key;
}

std::optional<SecureBytes> DerivePasswordKey(std::string_view password, const Keybag& keybag,
                                             const std::atomic<bool>* cancel) {
    // Without DPSL and DPIC only the SHA-1 step over the password runs.
    if (!keybag.has_double_step()) {
        return Pbkdf2(PbkdfHash::kSha1, password, keybag.salt, keybag.iterations, kKeySize, cancel);
    }
    std::optional<SecureBytes> first =
        Pbkdf2(PbkdfHash::kSha256, password, keybag.double_salt, keybag.double_iterations, kKeySize, cancel);
    if (!first) return std::nullopt;
    // The SHA-1 step's secret is the 32 raw bytes of the SHA-256 step.
    return Pbkdf2(PbkdfHash::kSha1, first->view(), keybag.salt, keybag.iterations, kKeySize, cancel);
}

}  // namespace service

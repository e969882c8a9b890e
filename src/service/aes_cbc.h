// AES-256-CBC with a zero initial value and PKCS#7 padding: the cipher of
// Manifest.db and of every stored file of an encrypted backup.
#ifndef QUILLORY_SERVICE_AES_CBC_H
#define QUILLORY_SERVICE_AES_CBC_H

#include "service/secure_bytes.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

struct evp_cipher_ctx_st;

namespace service {

// Decrypts a stream piece by piece. The padding is removed when the last
// block carries a valid one; a last block without one is kept whole, since
// cutting by anything else (the length the manifest records, for instance)
// damages files whose recorded length is wrong.
class CbcDecryption {
public:
    explicit CbcDecryption(const SecureBytes& key);  // a 32-byte key
    ~CbcDecryption();
    CbcDecryption(const CbcDecryption&) = delete;
    CbcDecryption& operator=(const CbcDecryption&) = delete;

    bool ok() const { return context_ != nullptr; }
    // Decrypts the next piece (up to 1 GiB). The plaintext that cannot be
    // padding any more goes to `plain`, whose previous contents are wiped
    // and replaced.
    bool Update(std::string_view cipher, std::string* plain);
    // After the last piece: false when the ciphertext was not whole blocks.
    // The rest of the plaintext, without its padding, goes to `plain`.
    bool Finish(std::string* plain);

private:
    ::evp_cipher_ctx_st* context_ = nullptr;
    std::string tail_;  // the last plaintext block, held back for the padding
    std::uint64_t cipher_length_ = 0;
};

// The whole of `in` decrypted into `out`; the plaintext length, or null when
// the ciphertext is not whole blocks or a read or write fails.
std::optional<std::uint64_t> DecryptCbcStream(const SecureBytes& key, std::FILE* in, std::FILE* out);

// Whole-buffer forms; the encryption is for writing test backups.
std::optional<std::string> DecryptCbc(const SecureBytes& key, std::string_view cipher);
std::string EncryptCbc(const SecureBytes& key, std::string_view plain);

}  // namespace service

#endif

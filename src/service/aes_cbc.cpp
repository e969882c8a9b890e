#include "service/aes_cbc.h"

#include <openssl/evp.h>

#include <vector>

namespace service {
namespace {

constexpr size_t kBlock = 16;
constexpr size_t kKeySize = 32;
constexpr size_t kStreamPiece = 1 << 20;
// OpenSSL counts in int; larger pieces are refused rather than cut short.
constexpr size_t kLargestPiece = 1 << 30;

// The length of the valid PKCS#7 padding that ends `block`, else 0.
size_t PaddingLength(std::string_view block) {
    if (block.size() != kBlock) return 0;
    const size_t length = static_cast<unsigned char>(block.back());
    if (length == 0 || length > kBlock) return 0;
    for (size_t i = kBlock - length; i < kBlock; ++i) {
        if (static_cast<unsigned char>(block[i]) != length) return 0;
    }
    return length;
}

}  // namespace

CbcDecryption::CbcDecryption(const SecureBytes& key) {
    if (key.size() != kKeySize) return;
    const unsigned char zero_iv[kBlock] = {};
    context_ = EVP_CIPHER_CTX_new();
    if (!context_) return;
    // Padding is handled here: OpenSSL would drop a last block whose padding
    // is not valid.
    if (EVP_DecryptInit_ex(context_, EVP_aes_256_cbc(), nullptr, key.data(), zero_iv) != 1 ||
        EVP_CIPHER_CTX_set_padding(context_, 0) != 1) {
        EVP_CIPHER_CTX_free(context_);
        context_ = nullptr;
    }
}

CbcDecryption::~CbcDecryption() {
    EVP_CIPHER_CTX_free(context_);  // wipes the key schedule
    WipeString(tail_);
}

bool CbcDecryption::Update(std::string_view cipher, std::string* plain) {
    WipeString(*plain);
    if (!context_ || cipher.size() > kLargestPiece) return false;
    cipher_length_ += cipher.size();
    // Without padding, OpenSSL gives out every whole block at once.
    std::string decrypted(cipher.size() + kBlock, '\0');
    int written = 0;
    if (EVP_DecryptUpdate(context_, reinterpret_cast<unsigned char*>(&decrypted[0]), &written,
                          reinterpret_cast<const unsigned char*>(cipher.data()),
                          static_cast<int>(cipher.size())) != 1) {
        WipeString(decrypted);
        return false;
    }
    decrypted.resize(static_cast<size_t>(written));
    // Hold back the last whole block: it may be the one with the padding.
    std::string all = tail_ + decrypted;
    WipeString(decrypted);
    WipeString(tail_);
    const size_t keep = all.size() >= kBlock ? kBlock : all.size();
    plain->assign(all, 0, all.size() - keep);
    tail_.assign(all, all.size() - keep, keep);
    WipeString(all);
    return true;
}

bool CbcDecryption::Finish(std::string* plain) {
    WipeString(*plain);
    if (!context_ || cipher_length_ % kBlock != 0) return false;
    unsigned char rest[kBlock];
    int written = 0;
    if (EVP_DecryptFinal_ex(context_, rest, &written) != 1 || written != 0) return false;
    plain->assign(tail_, 0, tail_.size() - PaddingLength(tail_));
    WipeString(tail_);
    return true;
}

std::optional<std::uint64_t> DecryptCbcStream(const SecureBytes& key, std::FILE* in, std::FILE* out) {
    CbcDecryption decryption(key);
    if (!decryption.ok()) return std::nullopt;
    std::vector<char> piece(kStreamPiece);
    std::string plain;
    std::uint64_t length = 0;
    const auto write_plain = [&] {
        length += plain.size();
        return std::fwrite(plain.data(), 1, plain.size(), out) == plain.size();
    };
    bool ok = true;
    for (size_t got; ok && (got = std::fread(piece.data(), 1, piece.size(), in)) > 0;) {
        ok = decryption.Update(std::string_view(piece.data(), got), &plain) && write_plain();
    }
    ok = ok && !std::ferror(in) && decryption.Finish(&plain) && write_plain();
    WipeString(plain);
    if (!ok) return std::nullopt;
    return length;
}

std::optional<std::string> DecryptCbc(const SecureBytes& key, std::string_view cipher) {
    CbcDecryption decryption(key);
    std::string whole, piece;
    whole.reserve(cipher.size());  // no reallocation leaves plaintext behind
    bool ok = true;
    for (size_t at = 0; ok && at < cipher.size(); at += kStreamPiece) {
        ok = decryption.Update(cipher.substr(at, kStreamPiece), &piece);
        whole += piece;
    }
    ok = ok && decryption.Finish(&piece);
    whole += piece;
    WipeString(piece);
    if (!ok) {
        WipeString(whole);
        return std::nullopt;
    }
    return whole;
}

std::string EncryptCbc(const SecureBytes& key, std::string_view plain) {
    if (key.size() != kKeySize || plain.size() > kLargestPiece) return std::string();
    const unsigned char zero_iv[kBlock] = {};
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    if (!context) return std::string();
    std::string cipher(plain.size() + kBlock, '\0');
    int written = 0, final_written = 0;
    auto* out = reinterpret_cast<unsigned char*>(&cipher[0]);
    const bool ok = EVP_EncryptInit_ex(context, EVP_aes_256_cbc(), nullptr, key.data(), zero_iv) == 1 &&
                    EVP_EncryptUpdate(context, out, &written, reinterpret_cast<const unsigned char*>(plain.data()),
                                      static_cast<int>(plain.size())) == 1 &&
                    EVP_EncryptFinal_ex(context, out + written, &final_written) == 1;
    EVP_CIPHER_CTX_free(context);
    if (!ok) return std::string();
    cipher.resize(static_cast<size_t>(written + final_written));
    return cipher;
}

}  // namespace service

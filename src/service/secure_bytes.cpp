#include "service/secure_bytes.h"

#include <openssl/crypto.h>

#include <cstring>

namespace service {

SecureBytes::SecureBytes(size_t size) : bytes_(new unsigned char[size]()), size_(size) {}

SecureBytes::SecureBytes(std::string_view bytes) : SecureBytes(bytes.size()) {
    if (!bytes.empty()) std::memcpy(bytes_.get(), bytes.data(), bytes.size());
}

SecureBytes::~SecureBytes() { Wipe(); }

SecureBytes::SecureBytes(SecureBytes&& other) noexcept : bytes_(std::move(other.bytes_)), size_(other.size_) {
    other.size_ = 0;
}

SecureBytes& SecureBytes::operator=(SecureBytes&& other) noexcept {
    if (this != &other) {
        Wipe();
        bytes_ = std::move(other.bytes_);
        size_ = other.size_;
        other.size_ = 0;
    }
    return *this;
}

void SecureBytes::Wipe() {
    // OPENSSL_cleanse is not optimised away, unlike a memset before free.
    if (bytes_) OPENSSL_cleanse(bytes_.get(), size_);
    bytes_.reset();
    size_ = 0;
}

void WipeString(std::string& text) {
    if (!text.empty()) OPENSSL_cleanse(&text[0], text.size());
    text.clear();
}

}  // namespace service

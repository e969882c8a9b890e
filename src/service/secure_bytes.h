// Bytes that hold a secret: a key derived from a password, a class key, a
// file key. Fixed in size once made (a growing buffer would leave copies
// behind), never copied by accident, and wiped when they go.
#ifndef QUILLORY_SERVICE_SECURE_BYTES_H
#define QUILLORY_SERVICE_SECURE_BYTES_H

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace service {

class SecureBytes {
public:
    SecureBytes() = default;
    explicit SecureBytes(size_t size);  // zero-filled
    explicit SecureBytes(std::string_view bytes);
    ~SecureBytes();
    SecureBytes(SecureBytes&& other) noexcept;
    SecureBytes& operator=(SecureBytes&& other) noexcept;
    SecureBytes(const SecureBytes&) = delete;
    SecureBytes& operator=(const SecureBytes&) = delete;

    unsigned char* data() { return bytes_.get(); }
    const unsigned char* data() const { return bytes_.get(); }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::string_view view() const { return {reinterpret_cast<const char*>(bytes_.get()), size_}; }

private:
    void Wipe();

    std::unique_ptr<unsigned char[]> bytes_;
    size_t size_ = 0;
};

// Overwrites a string that held a secret and empties it.
void WipeString(std::string& text);

}  // namespace service

#endif

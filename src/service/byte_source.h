// Bytes read by offset from a file or from memory, so that the SQLite carver
// streams a database from disk in pieces and a fuzzer feeds it from memory.
#ifndef QUILLORY_SERVICE_BYTE_SOURCE_H
#define QUILLORY_SERVICE_BYTE_SOURCE_H

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace service {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual std::uint64_t size() const = 0;
    // Exactly `length` bytes at `offset` into `out`; false when they are not
    // all there.
    virtual bool ReadAt(std::uint64_t offset, std::size_t length, std::string* out) const = 0;
    // The same into memory of the caller's; a source may do it without a copy.
    virtual bool ReadInto(std::uint64_t offset, std::size_t length, char* out) const;
};

// A file opened read-only; null when it cannot be opened or is no regular file.
std::unique_ptr<ByteSource> OpenFileBytes(const std::string& path);
// The regular file an open descriptor reads, through a copy of the descriptor
// that the source owns; null when `fd` is no open regular file.
std::unique_ptr<ByteSource> DescriptorBytes(int fd);

// Bytes the caller keeps alive for the source's lifetime.
class MemoryBytes : public ByteSource {
public:
    explicit MemoryBytes(std::string_view bytes) : bytes_(bytes) {}
    std::uint64_t size() const override { return bytes_.size(); }
    bool ReadAt(std::uint64_t offset, std::size_t length, std::string* out) const override;

private:
    std::string_view bytes_;
};

}  // namespace service

#endif

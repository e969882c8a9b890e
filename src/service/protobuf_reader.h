// Walks the fields of a protocol-buffer message without its schema: enough
// to follow a path of field numbers to the text a note keeps. Every length
// is checked against what is left, so a message that is cut short or lies
// about its lengths ends the walk instead of reading past it.
#ifndef QUILLORY_SERVICE_PROTOBUF_READER_H
#define QUILLORY_SERVICE_PROTOBUF_READER_H

#include <cstdint>
#include <optional>
#include <string_view>

namespace service {

class ProtobufReader {
public:
    enum WireType { kVarint = 0, kFixed64 = 1, kLengthDelimited = 2, kFixed32 = 5 };

    explicit ProtobufReader(std::string_view message) : rest_(message) {}

    // Moves to the next field; false at the end of the message or at the
    // first malformed field (then failed() is true).
    bool Next();
    bool failed() const { return failed_; }

    std::uint64_t field() const { return field_; }
    int wire_type() const { return wire_type_; }
    // The value of a varint field.
    std::uint64_t varint() const { return varint_; }
    // The bytes of a length-delimited field.
    std::string_view bytes() const { return bytes_; }

private:
    bool ReadVarint(std::uint64_t* value);
    bool Skip(std::size_t count, std::string_view* taken);
    bool Fail();

    std::string_view rest_;
    bool failed_ = false;
    std::uint64_t field_ = 0;
    int wire_type_ = 0;
    std::uint64_t varint_ = 0;
    std::string_view bytes_;
};

// The first length-delimited field `field` of the message, when the message
// holds one and is well formed up to it.
std::optional<std::string_view> FindBytesField(std::string_view message, std::uint64_t field);

}  // namespace service

#endif

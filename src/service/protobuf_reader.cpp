#include "service/protobuf_reader.h"

namespace service {

bool ProtobufReader::Fail() {
    failed_ = true;
    rest_ = std::string_view();
    return false;
}

bool ProtobufReader::ReadVarint(std::uint64_t* value) {
    *value = 0;
    for (int shift = 0; shift < 64; shift += 7) {
        if (rest_.empty()) return false;
        const auto byte = static_cast<unsigned char>(rest_.front());
        rest_.remove_prefix(1);
        *value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0) return true;
    }
    return false;  // more than ten bytes: no varint
}

bool ProtobufReader::Skip(std::size_t count, std::string_view* taken) {
    if (count > rest_.size()) return false;
    if (taken) *taken = rest_.substr(0, count);
    rest_.remove_prefix(count);
    return true;
}

bool ProtobufReader::Next() {
    if (failed_ || rest_.empty()) return false;
    std::uint64_t key = 0;
    if (!ReadVarint(&key)) return Fail();
    field_ = key >> 3;
    wire_type_ = static_cast<int>(key & 7);
    if (field_ == 0) return Fail();
    switch (wire_type_) {
        case kVarint:
            if (!ReadVarint(&varint_)) return Fail();
            return true;
        case kFixed64: return Skip(8, nullptr) || Fail();
        case kFixed32: return Skip(4, nullptr) || Fail();
        case kLengthDelimited: {
            std::uint64_t length = 0;
            if (!ReadVarint(&length) || length > rest_.size()) return Fail();
            return Skip(static_cast<std::size_t>(length), &bytes_) || Fail();
        }
        default: return Fail();  // groups (3, 4) were never used by these messages
    }
}

std::optional<std::string_view> FindBytesField(std::string_view message, std::uint64_t field) {
    ProtobufReader reader(message);
    while (reader.Next()) {
        if (reader.field() == field && reader.wire_type() == ProtobufReader::kLengthDelimited) return reader.bytes();
    }
    return std::nullopt;
}

}  // namespace service

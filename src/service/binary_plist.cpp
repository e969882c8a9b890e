#include "service/binary_plist.h"

namespace service {
namespace {

constexpr std::string_view kMagic = "bplist00";
constexpr std::uint64_t kTrailerSize = 32;
constexpr int kInteger = 0x1, kAscii = 0x5, kUid = 0x8, kArray = 0xA, kDict = 0xD;

}  // namespace

std::optional<BinaryPlist> BinaryPlist::Open(std::string_view bytes) {
    if (bytes.size() < kMagic.size() + kTrailerSize || bytes.substr(0, kMagic.size()) != kMagic) return std::nullopt;
    BinaryPlist plist;
    plist.bytes_ = bytes;
    const std::uint64_t trailer = bytes.size() - kTrailerSize;
    plist.offset_size_ = static_cast<unsigned char>(bytes[trailer + 6]);
    plist.ref_size_ = static_cast<unsigned char>(bytes[trailer + 7]);
    if (plist.offset_size_ < 1 || plist.offset_size_ > 8 || plist.ref_size_ < 1 || plist.ref_size_ > 8) {
        return std::nullopt;
    }
    const auto objects = plist.ReadNumber(trailer + 8, 8);
    const auto top = plist.ReadNumber(trailer + 16, 8);
    const auto table = plist.ReadNumber(trailer + 24, 8);
    if (!objects || !top || !table || *top >= *objects || *table < kMagic.size() || *table > trailer ||
        *objects > (trailer - *table) / plist.offset_size_) {
        return std::nullopt;
    }
    plist.objects_ = *objects;
    plist.top_ = *top;
    plist.table_ = *table;
    return plist;
}

std::optional<std::uint64_t> BinaryPlist::ReadNumber(std::uint64_t offset, std::uint64_t size) const {
    if (size > 8 || offset > bytes_.size() || bytes_.size() - offset < size) return std::nullopt;
    std::uint64_t value = 0;
    for (std::uint64_t i = 0; i < size; ++i) value = (value << 8) | static_cast<unsigned char>(bytes_[offset + i]);
    return value;
}

std::optional<BinaryPlist::Ref> BinaryPlist::RefAt(std::uint64_t offset) const {
    std::optional<std::uint64_t> ref = ReadNumber(offset, ref_size_);
    if (!ref || *ref >= objects_) return std::nullopt;
    return ref;
}

std::optional<BinaryPlist::Object> BinaryPlist::At(Ref object) const {
    if (object >= objects_) return std::nullopt;
    std::optional<std::uint64_t> offset = ReadNumber(table_ + object * offset_size_, offset_size_);
    // Objects lie between the header and the offset table.
    if (!offset || *offset < kMagic.size() || *offset >= table_) return std::nullopt;
    const auto marker = static_cast<unsigned char>(bytes_[*offset]);
    Object found{marker >> 4, static_cast<std::uint64_t>(marker & 0x0F), *offset + 1};
    if (found.type == kInteger) {
        found.count = std::uint64_t{1} << found.count;
    } else if (found.type == kUid) {
        found.count += 1;
    } else if (found.count == 0x0F) {
        // A longer length follows as an integer object.
        if (found.data >= table_) return std::nullopt;
        const auto length_marker = static_cast<unsigned char>(bytes_[found.data]);
        if ((length_marker >> 4) != kInteger || (length_marker & 0x0F) > 3) return std::nullopt;
        const std::uint64_t size = std::uint64_t{1} << (length_marker & 0x0F);
        std::optional<std::uint64_t> length = ReadNumber(found.data + 1, size);
        if (!length) return std::nullopt;
        found.count = *length;
        found.data += 1 + size;
    }
    // What the object holds must end before the offset table.
    std::uint64_t width = found.count;
    if (found.type == kArray || found.type == kDict) {
        const std::uint64_t refs = found.type == kDict ? 2 : 1;
        if (found.count > table_ / (refs * ref_size_)) return std::nullopt;
        width = found.count * refs * ref_size_;
    }
    if (found.data > table_ || table_ - found.data < width) return std::nullopt;
    return found;
}

std::optional<BinaryPlist::Ref> BinaryPlist::Find(Ref dict, std::string_view key) const {
    std::optional<Object> found = At(dict);
    if (!found || found->type != kDict) return std::nullopt;
    for (std::uint64_t i = 0; i < found->count; ++i) {
        std::optional<Ref> key_ref = RefAt(found->data + i * ref_size_);
        if (!key_ref) return std::nullopt;
        if (Ascii(*key_ref) == key) return RefAt(found->data + (found->count + i) * ref_size_);
    }
    return std::nullopt;
}

std::optional<BinaryPlist::Ref> BinaryPlist::Item(Ref array, std::uint64_t index) const {
    std::optional<Object> found = At(array);
    if (!found || found->type != kArray || index >= found->count) return std::nullopt;
    return RefAt(found->data + index * ref_size_);
}

std::optional<std::uint64_t> BinaryPlist::Uint(Ref object) const {
    std::optional<Object> found = At(object);
    // Eight-byte integers are signed; a negative one is no count or time.
    if (!found || found->type != kInteger || found->count > 8) return std::nullopt;
    std::optional<std::uint64_t> value = ReadNumber(found->data, found->count);
    if (!value || (found->count == 8 && (*value >> 63) != 0)) return std::nullopt;
    return value;
}

std::optional<std::uint64_t> BinaryPlist::Uid(Ref object) const {
    std::optional<Object> found = At(object);
    if (!found || found->type != kUid || found->count > 8) return std::nullopt;
    return ReadNumber(found->data, found->count);
}

std::optional<std::string_view> BinaryPlist::Ascii(Ref object) const {
    std::optional<Object> found = At(object);
    if (!found || found->type != kAscii) return std::nullopt;
    return bytes_.substr(found->data, found->count);
}

}  // namespace service

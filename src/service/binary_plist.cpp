#include "service/binary_plist.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace service {
namespace {

constexpr std::string_view kMagic = "bplist00";
constexpr std::uint64_t kTrailerSize = 32;
constexpr int kSingleton = 0x0, kInteger = 0x1, kReal = 0x2, kDate = 0x3, kData = 0x4, kAscii = 0x5, kUtf16 = 0x6,
              kUtf8 = 0x7, kUid = 0x8,
              kArray = 0xA, kSet = 0xC, kDict = 0xD;

bool IsContainer(int type) { return type == kArray || type == kSet || type == kDict; }

// What a parser makes of a leaf, in nodes: one, and one more for every
// kBytesPerNode bytes of its text or data, since a parser that expands
// shared objects copies those too at every reference.
constexpr std::uint64_t kBytesPerNode = 64;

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
    // `count` becomes the length of what follows the marker, in units of
    // the type: bytes, UTF-16 characters or references.
    if (found.type == kSingleton) {
        found.count = 0;
    } else if (found.type == kInteger || found.type == kReal) {
        found.count = std::uint64_t{1} << found.count;
    } else if (found.type == kDate) {
        found.count = 8;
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
    std::uint64_t unit = 1;
    if (IsContainer(found.type)) unit = (found.type == kDict ? 2 : 1) * ref_size_;
    if (found.type == kUtf16) unit = 2;
    if (found.count > table_ / unit) return std::nullopt;
    const std::uint64_t width = found.count * unit;
    if (found.data > table_ || table_ - found.data < width) return std::nullopt;
    return found;
}

std::uint64_t BinaryPlist::LeafNodes(const Object& object) {
    if (IsContainer(object.type)) return 1;
    const bool has_bytes = object.type == kData || object.type == kAscii || object.type == kUtf8;
    std::uint64_t bytes = has_bytes ? object.count : 0;
    // Two bytes a UTF-16 unit, up to three once it is UTF-8.
    if (object.type == kUtf16) bytes = object.count * 3;
    return 1 + bytes / kBytesPerNode;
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

bool BinaryPlist::FitsWithin(std::uint64_t most_depth, std::uint64_t most_nodes) const {
    // A depth-first walk with the path in a vector. The height and the
    // expanded size of every container whose walk has ended are kept (a leaf
    // has no height, a container one more than its highest child), so an
    // object shared by many parents is walked once, yet counted at every
    // reference, as a parser that copies it for each one would make it;
    // kOnPath marks the containers being walked.
    constexpr std::uint64_t kOnPath = UINT64_MAX;
    struct Measure {
        std::uint64_t height, nodes;
    };
    struct Frame {
        Ref ref;
        std::uint64_t refs_at, refs, next, height, nodes;
    };
    std::unordered_map<Ref, Measure> measured;
    std::vector<Frame> path;
    const auto add = [](std::uint64_t a, std::uint64_t b) { return b > UINT64_MAX - a ? UINT64_MAX : a + b; };
    // Accounts a child of the innermost container; false past a bound.
    const auto count_child = [&](Measure child) {
        if (path.empty()) return child.nodes <= most_nodes;
        if (path.size() + child.height > most_depth) return false;
        Frame& parent = path.back();
        parent.height = std::max(parent.height, child.height + 1);
        parent.nodes = add(parent.nodes, child.nodes);
        return parent.nodes <= most_nodes;
    };
    Ref arriving = top_;
    bool arrived = true;  // `arriving` is yet to be looked at
    for (;;) {
        if (arrived) {
            arrived = false;
            const Ref ref = arriving;
            // An object the quick reader cannot place is refused outright,
            // rather than taken for a leaf that libplist might descend into.
            std::optional<Object> object = At(ref);
            if (!object) return false;
            Measure child{0, LeafNodes(*object)};
            if (IsContainer(object->type)) {
                auto known = measured.find(ref);
                if (known == measured.end()) {
                    if (path.size() >= most_depth) return false;
                    measured.emplace(ref, Measure{kOnPath, 0});
                    const std::uint64_t refs = object->count * (object->type == kDict ? 2 : 1);
                    path.push_back({ref, object->data, refs, 0, 1, 1});
                    continue;
                }
                if (known->second.height == kOnPath) return false;  // a cycle
                child = known->second;
            }
            if (!count_child(child)) return false;
        }
        if (path.empty()) return true;
        Frame& frame = path.back();
        if (frame.next < frame.refs) {
            std::optional<Ref> child = RefAt(frame.refs_at + frame.next++ * ref_size_);
            if (!child) return false;  // a reference out of range
            arriving = *child;
            arrived = true;
            continue;
        }
        const Measure done{frame.height, frame.nodes};
        measured[frame.ref] = done;
        path.pop_back();
        if (!count_child(done)) return false;
    }
}

}  // namespace service

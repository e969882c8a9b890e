// A reader of binary property lists that finds values without building a
// tree: the manifest keeps one small archive per file, and a listing of
// thousands of photos decodes thousands of them. Only what those archives
// use is understood (integers, ASCII strings, UIDs, arrays, dictionaries);
// every offset and reference is checked, and anything else is "not found",
// for the caller to fall back to the full parser.
#ifndef QUILLORY_SERVICE_BINARY_PLIST_H
#define QUILLORY_SERVICE_BINARY_PLIST_H

#include <cstdint>
#include <optional>
#include <string_view>

namespace service {

class BinaryPlist {
public:
    using Ref = std::uint64_t;  // the number of an object

    // Empty when the bytes are no well-formed binary property list.
    static std::optional<BinaryPlist> Open(std::string_view bytes);

    Ref top() const { return top_; }
    // The value of `key` in a dictionary; empty when the object is no
    // dictionary or lacks the key.
    std::optional<Ref> Find(Ref dict, std::string_view key) const;
    std::optional<Ref> Item(Ref array, std::uint64_t index) const;
    // A non-negative integer.
    std::optional<std::uint64_t> Uint(Ref object) const;
    std::optional<std::uint64_t> Uid(Ref object) const;
    std::optional<std::string_view> Ascii(Ref object) const;

    // Whether no chain of arrays, sets and dictionaries from the top goes
    // deeper than `most_depth`, none refers back to itself, every object
    // they reach lies where it should, and a parser that copies a shared
    // object at every reference to it would make no more than `most_nodes`
    // nodes (long texts and data count as several). Walks every container
    // once, without recursion, so a hostile list cannot exhaust the stack or
    // the time here as it would in a recursive parser.
    bool FitsWithin(std::uint64_t most_depth, std::uint64_t most_nodes = UINT64_MAX) const;

private:
    struct Object {
        int type;              // high nibble of the marker
        std::uint64_t count;   // the length of a string, array or dictionary; the size of a number
        std::uint64_t data;    // offset of what follows the marker and the length
    };

    std::optional<Object> At(Ref object) const;
    static std::uint64_t LeafNodes(const Object& object);
    std::optional<std::uint64_t> ReadNumber(std::uint64_t offset, std::uint64_t size) const;
    std::optional<Ref> RefAt(std::uint64_t offset) const;

    std::string_view bytes_;
    std::uint64_t ref_size_ = 0, offset_size_ = 0, objects_ = 0, table_ = 0;
    Ref top_ = 0;
};

}  // namespace service

#endif

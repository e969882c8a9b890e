// Property lists that are well formed yet hostile to a reader: nesting deep
// enough to exhaust a recursive parser's stack, references that loop or
// fan out, and text holding a NUL.
#ifndef QUILLORY_CORRUPT_HOSTILE_PLISTS_H
#define QUILLORY_CORRUPT_HOSTILE_PLISTS_H

#include <cstdint>
#include <string>

namespace corrupt {

// `depth` arrays, each holding the next; when `cyclic`, the innermost holds
// the outermost instead of being empty.
std::string NestedBinaryPlist(std::uint32_t depth, bool cyclic = false);

// `levels` arrays, each holding the next one twice, around a `true`: one
// object per level, yet 2^levels paths from the top to the leaf.
std::string FanningBinaryPlist(std::uint32_t levels);

// A dictionary naming a device ("Device Name", "Serial Number") whose
// "Applications" is an array of `width` references to one array of `width`
// references to one string: about 8 * width bytes, yet width * width nodes
// for a parser that copies a shared object at every reference.
std::string SquareOfReferences(std::uint32_t width);

// The binary form of `plist_bytes` (XML or binary) with the value of `key`
// set to `before`, a NUL and `after` (then " é"), stored as UTF-16 as
// devices store text beyond ASCII. `before` must be ASCII and not empty.
// Empty when the bytes are no dictionary.
std::string WithNulInString(const std::string& plist_bytes, const char* key, const std::string& before,
                            const std::string& after);

}  // namespace corrupt

#endif

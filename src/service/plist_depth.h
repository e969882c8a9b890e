// libplist parses and frees property lists recursively, so a list nested a
// hundred thousand levels deep (a megabyte of input) overflows the stack.
// Backups are not trusted input: the nesting is measured before parsing.
#ifndef QUILLORY_SERVICE_PLIST_DEPTH_H
#define QUILLORY_SERVICE_PLIST_DEPTH_H

#include <cstddef>
#include <string_view>

namespace service {

// Real property lists nest a few levels; this leaves libplist's recursion
// a small fraction of any thread's stack.
constexpr std::size_t kMostPlistDepth = 512;

// Whether the elements of XML property-list bytes nest no deeper than
// `most_depth`. Comments, CDATA sections and declarations are skipped as a
// parser skips them; every other element counts, whatever its name.
bool XmlPlistNestsWithin(std::string_view xml, std::size_t most_depth);

// Binary or XML: whether libplist may be given these bytes. Binary lists
// that the quick reader cannot open are refused, as libplist refuses them.
bool PlistNestsWithin(std::string_view bytes, std::size_t most_depth = kMostPlistDepth);

}  // namespace service

#endif

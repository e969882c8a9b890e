// libplist parses and frees property lists recursively, so a list nested a
// hundred thousand levels deep (a megabyte of input) overflows the stack;
// and it copies a binary list's shared object at every reference to it, so
// 12 KB of references to references to one string make it build tens of
// millions of nodes. Backups are not trusted input: the nesting and the size
// a parse would reach are measured before parsing.
#ifndef QUILLORY_SERVICE_PLIST_DEPTH_H
#define QUILLORY_SERVICE_PLIST_DEPTH_H

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace service {

// Real property lists nest a few levels; this leaves libplist's recursion
// a small fraction of any thread's stack.
constexpr std::size_t kMostPlistDepth = 512;
// Real lists make thousands of nodes; even an Info.plist that lists every
// installed application stays far below this.
constexpr std::size_t kMostPlistNodes = std::size_t{1} << 20;

// Whether the elements of XML property-list bytes nest no deeper than
// `most_depth` and number no more than `most_nodes`. Comments, CDATA
// sections and declarations are skipped as a parser skips them; every other
// element counts, whatever its name.
bool XmlPlistFitsWithin(std::string_view xml, std::size_t most_depth, std::size_t most_nodes = SIZE_MAX);

// Binary or XML: whether libplist may be given these bytes. Binary lists
// that the quick reader cannot open are refused, as libplist refuses them.
bool PlistFitsWithin(std::string_view bytes, std::size_t most_depth = kMostPlistDepth,
                     std::size_t most_nodes = kMostPlistNodes);

}  // namespace service

#endif

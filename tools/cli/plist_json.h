// Writes a property-list tree as JSON: dictionaries as objects (in their
// order), arrays as arrays, strings, numbers and booleans as themselves,
// dates as Unix seconds and data as its length.
#ifndef QUILLORY_CLI_PLIST_JSON_H
#define QUILLORY_CLI_PLIST_JSON_H

#include <plist/plist.h>

#include <cstdio>

// Writes `node` to `out` as indented JSON followed by a newline.
void WritePlistAsJson(plist_t node, std::FILE* out);

#endif

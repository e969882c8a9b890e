// Writes a property-list tree as JSON: dictionaries as objects (in their
// order), arrays as arrays, strings, numbers and booleans as themselves,
// dates as Unix seconds and data as its length.
#ifndef QUILLORY_CLI_PLIST_JSON_H
#define QUILLORY_CLI_PLIST_JSON_H

#include <plist/plist.h>

#include <cstdio>
#include <memory>

// Writes `node` to `out` as indented JSON followed by a newline.
void WritePlistAsJson(plist_t node, std::FILE* out);

// Writes an array one item at a time, as its items come, exactly as
// WritePlistAsJson writes the whole array: a long list is never held.
// Nothing is written before the first item or Finish.
class JsonArrayWriter {
public:
    explicit JsonArrayWriter(std::FILE* out);
    ~JsonArrayWriter();
    JsonArrayWriter(const JsonArrayWriter&) = delete;
    JsonArrayWriter& operator=(const JsonArrayWriter&) = delete;

    void Add(plist_t node);
    // Closes the array, ends its line and flushes; call it once, last.
    void Finish();

private:
    struct Output;
    void Start();

    std::FILE* out_;
    std::unique_ptr<Output> output_;
};

#endif

// fopen for a UTF-8 path, on every platform.
#ifndef QUILLORY_TOOL_NK_TOOL_H
#define QUILLORY_TOOL_NK_TOOL_H

#include <cstdio>
#include <memory>

// Opens the file named by UTF-8 text with a C fopen mode ("r", "w", "rb",
// "wb"); null when it cannot be opened.
FILE* NKfopen(const char* path, const char* mode);

struct FileCloser {
    void operator()(FILE* file) const {
        if (file) std::fclose(file);
    }
};
using UniqueFile = std::unique_ptr<FILE, FileCloser>;

#endif

#include "window/base/skin_assert.h"

#include <cstdio>
#include <cstdlib>

void SkinAssertFailed(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: assertion failed: %s\n", file, line, condition);
    std::fflush(stderr);
    std::abort();
}

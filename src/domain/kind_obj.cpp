#include "domain/kind_obj.h"

#include <cstdio>
#include <cstdlib>

void NkBase::CheckSound(const NkBase* object, const char* file, int line) {
    if (IsSound(object)) return;
    std::fprintf(stderr, "%s:%d: record failed its integrity check\n", file, line);
    std::abort();
}

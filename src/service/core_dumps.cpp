#include "service/core_dumps.h"

#ifndef _WIN32
#include <sys/resource.h>
#endif
#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace service {

void DisableCoreDumps() {
#ifndef _WIN32
    // A zero limit stops the core file where the kernel honours limits; a
    // core handler that ignores them (a pipe in core_pattern) is stopped by
    // the flag below.
    const struct rlimit none = {0, 0};
    setrlimit(RLIMIT_CORE, &none);
#endif
#ifdef __linux__
    prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
#endif
}

}  // namespace service

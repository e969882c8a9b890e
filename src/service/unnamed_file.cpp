#include "service/unnamed_file.h"

#ifdef __linux__
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <cstdio>

namespace service {
namespace {

// Photos, voice memos and most databases stay in memory; videos and the
// largest message databases can be gigabytes.
constexpr std::int64_t kInMemoryLimit = 64ll << 20;

#ifdef __linux__
UniqueFile StreamOn(int descriptor) {
    if (descriptor < 0) return nullptr;
    UniqueFile stream(fdopen(descriptor, "w+b"));
    if (!stream) ::close(descriptor);
    return stream;
}
#endif

}  // namespace

UniqueFile CreateUnnamedFile(const std::string& folder, std::int64_t expected_size) {
#ifdef __linux__
    if (expected_size <= kInMemoryLimit) {
        if (UniqueFile stream = StreamOn(memfd_create("quillory", MFD_CLOEXEC))) return stream;
    }
    // O_TMPFILE makes the file without ever giving it a name.
    if (!folder.empty()) {
        if (UniqueFile stream = StreamOn(::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600))) return stream;
    }
#else
    (void)folder;
    (void)expected_size;
#endif
    // Unnamed where the system can, else unlinked as soon as it is made.
    return UniqueFile(std::tmpfile());
}

}  // namespace service

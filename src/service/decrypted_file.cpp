#include "service/decrypted_file.h"

#include "service/aes_cbc.h"
#include "service/stored_file.h"
#include "tool/nk_tool.h"

#ifdef __linux__
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <cstdio>

namespace service {
namespace {

// Photos and voice memos stay in memory; videos can be gigabytes.
constexpr std::int64_t kInMemoryLimit = 64ll << 20;

std::FILE* AnonymousStream(std::int64_t expected_size) {
#ifdef __linux__
    if (expected_size <= kInMemoryLimit) {
        const int descriptor = memfd_create("quillory", MFD_CLOEXEC);
        if (descriptor >= 0) {
            if (std::FILE* stream = fdopen(descriptor, "w+b")) return stream;
            ::close(descriptor);
        }
    }
#else
    (void)expected_size;
#endif
    // Unlinked as soon as it is made.
    return std::tmpfile();
}

}  // namespace

bool DecryptStoredFile(const BackupKeys& keys, const ManifestFile& file, std::FILE* out) {
    std::int64_t stored_size = -1;
    UniqueFile in = OpenRegularFile(file.stored_path, &stored_size);
    if (!in) return false;
    if (file.encryption_key.empty()) return stored_size == 0;
    std::optional<SecureBytes> key = keys.UnwrapClassed(file.encryption_key);
    if (!key) return false;
    return DecryptCbcStream(*key, in.get(), out).has_value() && std::fflush(out) == 0;
}

bool DecryptStoredFileTo(const BackupKeys& keys, const ManifestFile& file, const std::string& path) {
    UniqueFile out = CreatePrivateFile(path);
    if (!out) return false;
    bool ok = DecryptStoredFile(keys, file, out.get());
    if (std::fclose(out.release()) != 0) ok = false;
    if (!ok) std::remove(path.c_str());
    return ok;
}

std::FILE* OpenDecryptedStream(const BackupKeys& keys, const ManifestFile& file) {
    UniqueFile stream(AnonymousStream(RegularFileSize(file.stored_path)));
    if (!stream || !DecryptStoredFile(keys, file, stream.get())) return nullptr;
    std::rewind(stream.get());
    return stream.release();
}

}  // namespace service

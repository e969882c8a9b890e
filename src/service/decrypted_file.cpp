#include "service/decrypted_file.h"

#include "service/aes_cbc.h"
#include "service/stored_file.h"
#include "service/unnamed_file.h"
#include "tool/nk_tool.h"

#include <cstdio>

namespace service {

bool DecryptStoredFile(const BackupKeys& keys, const ManifestFile& file, std::FILE* out) {
    const std::int64_t stored_size = RegularFileSize(file.stored_path);
    if (stored_size < 0) return false;
    if (file.encryption_key.empty()) return stored_size == 0;
    std::optional<SecureBytes> key = keys.UnwrapClassed(file.encryption_key);
    if (!key) return false;
    UniqueFile in(NKfopen(file.stored_path.c_str(), "rb"));
    return in && DecryptCbcStream(*key, in.get(), out).has_value() && std::fflush(out) == 0;
}

std::FILE* OpenDecryptedStream(const BackupKeys& keys, const ManifestFile& file) {
    UniqueFile stream = CreateUnnamedFile(std::string(), RegularFileSize(file.stored_path));
    if (!stream || !DecryptStoredFile(keys, file, stream.get())) return nullptr;
    std::rewind(stream.get());
    return stream.release();
}

}  // namespace service

#include "service/decrypted_file.h"

#include "service/aes_cbc.h"
#include "service/stored_file.h"
#include "service/unnamed_file.h"
#include "tool/nk_tool.h"

#include <cstdio>

namespace service {

bool DecryptStoredFile(const BackupKeys& keys, const ManifestFile& file, std::FILE* out) {
    std::int64_t stored_size = -1;
    UniqueFile in = OpenRegularFile(file.stored_path, &stored_size);
    if (!in) return false;
    if (file.encryption_key.empty()) return stored_size == 0;
    std::optional<SecureBytes> key = keys.UnwrapClassed(file.encryption_key);
    if (!key) return false;
    return DecryptCbcStream(*key, in.get(), out).has_value() && std::fflush(out) == 0;
}

std::FILE* OpenDecryptedStream(const BackupKeys& keys, const ManifestFile& file) {
    UniqueFile stream = CreateUnnamedFile(std::string(), RegularFileSize(file.stored_path));
    if (!stream || !DecryptStoredFile(keys, file, stream.get())) return nullptr;
    std::rewind(stream.get());
    return stream.release();
}

}  // namespace service

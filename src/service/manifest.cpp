#include "service/manifest.h"

#include "service/stored_file.h"

#include <openssl/sha.h>

namespace service {

std::unique_ptr<Manifest> OpenManifest(const std::string& folder) {
    if (IsRegularFile(folder + "/Manifest.db")) return OpenManifestDb(folder);
    if (IsRegularFile(folder + "/Manifest.mbdb")) return OpenManifestMbdb(folder);
    return nullptr;
}

std::string StoredPathOf(const std::string& folder, const std::string& file_id, bool nested_first) {
    if (file_id.size() < 2) return std::string();
    const std::string nested = folder + "/" + file_id.substr(0, 2) + "/" + file_id;
    const std::string flat = folder + "/" + file_id;
    const std::string& first = nested_first ? nested : flat;
    const std::string& second = nested_first ? flat : nested;
    if (IsRegularFile(first)) return first;
    if (IsRegularFile(second)) return second;
    return std::string();
}

std::string FileIdOf(const std::string& domain, const std::string& relative_path) {
    const std::string key = domain + "-" + relative_path;
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(key.data()), key.size(), digest);
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char byte : digest) {
        hex += kHex[byte >> 4];
        hex += kHex[byte & 15];
    }
    return hex;
}

}  // namespace service

#include "service/manifest.h"

#include "service/stored_file.h"

#include <openssl/sha.h>

#include <string_view>
#include <unordered_map>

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

std::vector<std::string> NestedStoredPathsOf(const std::string& folder, const std::vector<std::string>& file_ids,
                                             std::size_t backup_files) {
    std::vector<std::string> paths(file_ids.size());
    // A listing reads every file of its subfolder, at about a tenth of what
    // looking one up costs: worth it when the files asked for are at least
    // an eighth of the backup's.
    constexpr std::size_t kFewestListed = 256;
    if (file_ids.size() < kFewestListed || file_ids.size() * 8 < backup_files) {
        for (std::size_t i = 0; i < file_ids.size(); ++i) paths[i] = StoredPathOf(folder, file_ids[i], true);
        return paths;
    }
    // Each file by its stored name, and the subfolders that hold them.
    std::unordered_map<std::string_view, std::size_t> wanted;
    wanted.reserve(file_ids.size());
    std::vector<bool> subfolder_seen(1 << 16);
    std::vector<std::string> subfolders;
    for (std::size_t i = 0; i < file_ids.size(); ++i) {
        const std::string& id = file_ids[i];
        if (id.size() < 2) continue;
        wanted.emplace(id, i);
        const std::size_t key = (static_cast<unsigned char>(id[0]) << 8) | static_cast<unsigned char>(id[1]);
        if (!subfolder_seen[key]) {
            subfolder_seen[key] = true;
            subfolders.push_back(id.substr(0, 2));
        }
    }
    for (const std::string& subfolder : subfolders) {
        const std::string listed = folder + "/" + subfolder;
        ForEachRegularFileIn(listed, [&](std::string_view name) {
            const auto found = wanted.find(name);
            // Only its own subfolder holds a file's nested copy.
            if (found == wanted.end() || name.compare(0, 2, subfolder) != 0) return;
            std::string& path = paths[found->second];
            path.reserve(listed.size() + 1 + name.size());
            path.append(listed).append(1, '/').append(name);
        });
    }
    // Stored flat, not stored at all, named twice or in a subfolder that
    // could not be listed: looked up one by one.
    for (std::size_t i = 0; i < file_ids.size(); ++i) {
        if (paths[i].empty()) paths[i] = StoredPathOf(folder, file_ids[i], true);
    }
    return paths;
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

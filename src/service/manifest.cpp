#include "service/manifest.h"

#include "service/stored_file.h"

#include <openssl/sha.h>

#include <algorithm>
#include <optional>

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
    // By subfolder, so that one listing is held at a time.
    std::vector<std::size_t> order(file_ids.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return file_ids[a].compare(0, 2, file_ids[b], 0, 2) < 0;
    });
    std::string subfolder;
    std::optional<std::vector<std::string>> names;
    for (const std::size_t i : order) {
        const std::string& id = file_ids[i];
        if (id.size() < 2) continue;
        if (names == std::nullopt || id.compare(0, 2, subfolder) != 0) {
            subfolder = id.substr(0, 2);
            names = RegularFileNamesIn(folder + "/" + subfolder);
            if (!names) names.emplace();  // unreadable: each file is looked up below
        }
        if (std::binary_search(names->begin(), names->end(), id)) {
            paths[i] = folder + "/" + subfolder + "/" + id;
        } else {
            // Not in its subfolder: stored flat, or not stored at all.
            paths[i] = StoredPathOf(folder, id, true);
        }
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

// The index of a backup: which stored file holds a given domain and relative
// path. Manifest.db (iOS 10 and later) and Manifest.mbdb (older backups) sit
// behind this one interface; a backup loads its manifest once.
#ifndef QUILLORY_SERVICE_MANIFEST_H
#define QUILLORY_SERVICE_MANIFEST_H

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace service {

class StoredDatabase;

struct ManifestFile {
    std::string file_id;      // hex SHA-1 of "domain-relativePath"
    std::string stored_path;  // absolute path of the stored copy in the backup
    std::int64_t size = -1;   // length recorded in the manifest; -1 unknown
    // Encrypted backups: the file's key, a 4-byte little-endian protection
    // class and the wrapped key; empty in plain backups.
    std::string encryption_key;
};

// How both manifests index their files: domain and relative path with a NUL
// between them, which neither can contain.
inline std::string ManifestKey(std::string_view domain, std::string_view relative_path) {
    std::string key;
    key.reserve(domain.size() + 1 + relative_path.size());
    key.append(domain).append(1, '\0').append(relative_path);
    return key;
}

// A file found by listing a folder of a domain.
struct ManifestListing {
    std::string relative_path;
    ManifestFile file;
    // When the file was made on the device (else last changed), Unix
    // seconds, when the manifest records it.
    std::optional<double> unix_time;
};

class Manifest {
public:
    virtual ~Manifest() = default;
    // The regular file stored for domain + relativePath, when the manifest
    // lists one and its stored copy is a regular file in the backup.
    virtual std::optional<ManifestFile> Find(const std::string& domain,
                                             const std::string& relative_path) = 0;
    // Every regular file at any depth under `folder` of `domain` whose
    // stored copy is a regular file in the backup, ordered by path.
    virtual std::vector<ManifestListing> ListFolder(const std::string& domain, const std::string& folder) = 0;
    // Whether the manifest lists domain + relativePath as a regular file,
    // whether or not its stored copy is in the backup: a listed file that
    // cannot be found was lost, not absent from the device.
    virtual bool Lists(const std::string& domain, const std::string& relative_path) const = 0;
    virtual size_t file_count() const = 0;
    // False when the manifest was read only in part (cut short, rows that
    // do not read or lack their path): a file it does not list may have
    // been lost with the rest.
    virtual bool complete() const = 0;
};

// Opens whichever manifest the backup folder holds; null when there is none
// or it cannot be read.
std::unique_ptr<Manifest> OpenManifest(const std::string& folder);

std::unique_ptr<Manifest> OpenManifestDb(const std::string& folder);
// The manifest of `folder` read from an opened Manifest.db (the decrypted
// copy of an encrypted backup's); null when it is not one.
std::unique_ptr<Manifest> ManifestFromDatabase(const std::string& folder, std::unique_ptr<StoredDatabase> database);
std::unique_ptr<Manifest> OpenManifestMbdb(const std::string& folder);

// "xx/<id>" for Manifest.db backups and "<id>" for older ones; whichever of
// the two exists as a regular file in the folder, else empty.
std::string StoredPathOf(const std::string& folder, const std::string& file_id, bool nested_first);
// StoredPathOf, nested first, for many files at once: when they are many
// among the backup's `backup_files`, the subfolders they are stored in are
// listed instead of each file looked up.
std::vector<std::string> NestedStoredPathsOf(const std::string& folder, const std::vector<std::string>& file_ids,
                                             std::size_t backup_files);

// Hex SHA-1 of "domain-relativePath", the name under which a file is stored.
std::string FileIdOf(const std::string& domain, const std::string& relative_path);

}  // namespace service

#endif

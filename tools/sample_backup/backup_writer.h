// Writes a backup folder the way iTunes and Finder do: Info.plist,
// Manifest.plist, Status.plist, the manifest (Manifest.db with archived
// MBFile blobs, or Manifest.mbdb for iOS 9 and earlier) and every file under
// the SHA-1 of its domain and path (in "xx/" subfolders with Manifest.db,
// flat with Manifest.mbdb). Also used by tests to wrap a real database into
// a backup folder.
#ifndef QUILLORY_SAMPLE_BACKUP_WRITER_H
#define QUILLORY_SAMPLE_BACKUP_WRITER_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sample {

class SampleEncryption;

enum class ManifestLayout { kManifestDb, kManifestMbdb };

struct DeviceFacts {
    std::string device_name = "Sample iPhone";
    std::string serial = "SAMPLE000001";
    std::string udid = "0000000000000000000000000000000000000001";
    std::string product_version = "17.4";
    std::string product_type = "iPhone14,2";
    std::string build_version = "21E219";
    std::string phone_number;  // iPods and iPads have none: written only when set
    double backup_date = 1700000000;  // Unix seconds
    bool encrypted = false;           // Manifest.plist says so; EncryptWith encrypts
};

class BackupWriter {
public:
    // Creates the folder (and its parents); it should be new or empty.
    BackupWriter(std::string folder, ManifestLayout layout);

    // Registers domain + relativePath and returns the path of its stored
    // file, for the caller to write. Its size is taken at Finish.
    std::string StoredPath(const std::string& domain, const std::string& relative_path);
    // Registers a file and writes it from bytes or by copying a file.
    void AddFileBytes(const std::string& domain, const std::string& relative_path, std::string_view bytes);
    void AddFileCopy(const std::string& domain, const std::string& relative_path, const std::string& source);
    // Registers an existing file by moving it into its stored place.
    void AdoptFile(const std::string& domain, const std::string& relative_path, const std::string& source);

    // Encrypts the backup at Finish: every stored file, Manifest.db and the
    // keys in Manifest.plist. The encryption must outlive Finish.
    void EncryptWith(SampleEncryption* encryption) { encryption_ = encryption; }

    // Writes the property lists and the manifest. Registered files that do
    // not exist by then are left out of the manifest.
    void Finish(const DeviceFacts& device);

    const std::string& folder() const { return folder_; }
    static std::string FileId(const std::string& domain, const std::string& relative_path);

private:
    struct Entry {
        std::string domain;
        std::string relative_path;
        std::string file_id;
        std::string stored_path;
        std::string encryption_key;  // encrypted backups: EncryptionKey
        std::int64_t plain_size = -1;  // encrypted backups: the length before encryption
    };

    void WritePlists(const DeviceFacts& device) const;
    void WriteManifestDb(const std::vector<Entry>& files, double now) const;
    void WriteManifestMbdb(const std::vector<Entry>& files, std::uint32_t now) const;

    std::string folder_;
    ManifestLayout layout_;
    std::vector<Entry> entries_;
    SampleEncryption* encryption_ = nullptr;
};

}  // namespace sample

#endif

/*
 * Builds a sample device backup folder. Each file is added through StoredPath, which hashes the
 * domain and path into a file id, places the stored file flat or under a two-character subfolder
 * depending on the layout, and records an Entry. Finish runs once after all files are added. It
 * keeps only the entries whose file exists, encrypts them when an encryption object is set, and
 * writes the Info, Manifest and Status plists. It then lists those files, plus one row per parent
 * folder, either in Manifest.db (SQLite, each row holding an archived MBFile) or in Manifest.mbdb
 * (one packed binary record each).
 */
#include "backup_writer.h"

#include "sample_encryption.h"
#include "sample_sqlite.h"

#include <openssl/sha.h>
#include <plist/plist.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <stdexcept>

namespace sample {
namespace {

namespace fs = std::filesystem;

// Octal mode of a regular file with rw-r--r--. Comparing a mode with this value later decides
// protection class 3 (file) or 0 (folder).
constexpr std::uint64_t kFileMode = 0100644;
// Octal mode of a directory with rwxr-xr-x.
constexpr std::uint64_t kDirectoryMode = 040755;
// Used as both user id and group id of every file and folder.
constexpr std::uint64_t kMobileUser = 501;
// The Unix time of the Cocoa reference date, which plist dates count from.
constexpr double kCocoaEpoch = 978307200;

// Two lowercase hex digits per byte, high nibble first, so a 20-byte SHA-1 digest gives 40
// characters.
std::string Hex(const unsigned char* bytes, size_t size) {
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    for (size_t i = 0; i < size; ++i) {
        hex += kHex[bytes[i] >> 4];
        hex += kHex[bytes[i] & 15];
    }
    return hex;
}

std::string Sha1(std::string_view bytes) {
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
    // Returns the raw 20-byte digest; FileId turns it into hex.
    return std::string(reinterpret_cast<char*>(digest), sizeof digest);
}

void WriteBytes(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Throws when the stream failed to open or to write, so a partial backup is not left
    // unnoticed.
    if (!out) throw std::runtime_error("cannot write " + path);
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct PlistDeleter {
    void operator()(plist_t node) const { plist_free(node); }
};
using Plist = std::unique_ptr<void, PlistDeleter>;

// Moves Unix seconds onto the Cocoa epoch and truncates the result to int32: 1700000000 becomes
// 721692800.
plist_t CocoaDate(double unix_seconds) {
    const double cocoa = unix_seconds - kCocoaEpoch;
    return plist_new_date(static_cast<int32_t>(cocoa), 0);
}

void WritePlist(const std::string& path, plist_t root, bool binary) {
    char* data = nullptr;
    uint32_t length = 0;
    if (binary) {
        plist_to_bin(root, &data, &length);
    } else {
        plist_to_xml(root, &data, &length);
    }
    // A null result from libplist is written as an empty file.
    const std::string bytes(data ? data : "", length);
    std::free(data);
    WriteBytes(path, bytes);
}

// The archived MBFile that Manifest.db keeps for each row.
std::string MbFileBlob(const std::string& relative_path, std::uint64_t size, std::uint64_t mode,
                       std::uint64_t time, std::uint64_t inode, const std::string& encryption_key) {
    // Builds an NSKeyedArchiver archive whose $objects entries are addressed by UID: 0 is $null, 1
    // the MBFile dictionary (the root), 2 its path and 3 its class. With a key, 4 is the
    // NSMutableData and 5 its class. The UIDs set below depend on this order of appends.
    Plist archive(plist_new_dict());
    plist_dict_set_item(archive.get(), "$version", plist_new_uint(100000));
    plist_dict_set_item(archive.get(), "$archiver", plist_new_string("NSKeyedArchiver"));
    plist_t top = plist_new_dict();
    plist_dict_set_item(top, "root", plist_new_uid(1));
    plist_dict_set_item(archive.get(), "$top", top);

    plist_t objects = plist_new_array();
    plist_array_append_item(objects, plist_new_string("$null"));
    plist_t file = plist_new_dict();
    plist_dict_set_item(file, "LastModified", plist_new_uint(time));
    plist_dict_set_item(file, "Birth", plist_new_uint(time));
    plist_dict_set_item(file, "LastStatusChange", plist_new_uint(time));
    plist_dict_set_item(file, "Size", plist_new_uint(size));
    plist_dict_set_item(file, "Mode", plist_new_uint(mode));
    plist_dict_set_item(file, "UserID", plist_new_uint(kMobileUser));
    plist_dict_set_item(file, "GroupID", plist_new_uint(kMobileUser));
    plist_dict_set_item(file, "InodeNumber", plist_new_uint(inode));
    plist_dict_set_item(file, "Flags", plist_new_uint(0));
    // Regular files get protection class 3 and folders 0.
    plist_dict_set_item(file, "ProtectionClass", plist_new_uint(mode == kFileMode ? 3 : 0));
    plist_dict_set_item(file, "RelativePath", plist_new_uid(2));
    plist_dict_set_item(file, "$class", plist_new_uid(3));
    plist_array_append_item(objects, file);
    plist_array_append_item(objects, plist_new_string(relative_path.c_str()));
    plist_t class_info = plist_new_dict();
    plist_dict_set_item(class_info, "$classname", plist_new_string("MBFile"));
    plist_t classes = plist_new_array();
    plist_array_append_item(classes, plist_new_string("MBFile"));
    plist_array_append_item(classes, plist_new_string("NSObject"));
    plist_dict_set_item(class_info, "$classes", classes);
    plist_array_append_item(objects, class_info);
    // Without a key, the EncryptionKey field and objects 4 and 5 are left out entirely.
    if (!encryption_key.empty()) {
        plist_dict_set_item(file, "EncryptionKey", plist_new_uid(4));
        plist_t data = plist_new_dict();
        plist_dict_set_item(data, "NS.data", plist_new_data(encryption_key.data(), encryption_key.size()));
        plist_dict_set_item(data, "$class", plist_new_uid(5));
        plist_array_append_item(objects, data);
        plist_t data_class = plist_new_dict();
        plist_dict_set_item(data_class, "$classname", plist_new_string("NSMutableData"));
        plist_t data_classes = plist_new_array();
        plist_array_append_item(data_classes, plist_new_string("NSMutableData"));
        plist_array_append_item(data_classes, plist_new_string("NSData"));
        plist_array_append_item(data_classes, plist_new_string("NSObject"));
        plist_dict_set_item(data_class, "$classes", data_classes);
        plist_array_append_item(objects, data_class);
    }
    plist_dict_set_item(archive.get(), "$objects", objects);

    char* data = nullptr;
    uint32_t length = 0;
    plist_to_bin(archive.get(), &data, &length);
    std::string blob(data ? data : "", length);
    std::free(data);
    return blob;
}

// The folders above a relative path, each listed once per domain.
std::vector<std::pair<std::string, std::string>> Directories(const std::vector<std::string>& domains,
                                                             const std::vector<std::string>& paths) {
    // `seen` lets each (domain, folder) pair in only once, while `folders` keeps the order of
    // first sight. For example, "Library/SMS/sms.db" yields "Library" and then "Library/SMS".
    // `domains` and `paths` are paired by index.
    std::set<std::pair<std::string, std::string>> seen;
    std::vector<std::pair<std::string, std::string>> folders;
    for (size_t i = 0; i < paths.size(); ++i) {
        const std::string& path = paths[i];
        // Each '/' ends one ancestor folder; a path without '/' adds nothing.
        for (size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1)) {
            auto folder = std::make_pair(domains[i], path.substr(0, slash));
            if (seen.insert(folder).second) folders.push_back(folder);
        }
    }
    return folders;
}

// The length is two big-endian bytes followed by the text; a null pointer is written as FF FF with
// no text.
void PutMbdbString(std::string* out, const std::string* text) {
    if (!text) {
        out->append("\xFF\xFF", 2);
        return;
    }
    out->push_back(static_cast<char>((text->size() >> 8) & 0xFF));
    out->push_back(static_cast<char>(text->size() & 0xFF));
    out->append(*text);
}

// Writes the low `bytes` bytes of the value, most significant first.
void PutBigEndian(std::string* out, std::uint64_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out->push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

BackupWriter::BackupWriter(std::string folder, ManifestLayout layout)
    : folder_(std::move(folder)), layout_(layout) {
    // Creates the folder and any missing parents, so later writes only need the subfolders.
    fs::create_directories(folder_);
}

// The id is the lowercase hex SHA-1 of domain, '-', path: always 40 characters.
std::string BackupWriter::FileId(const std::string& domain, const std::string& relative_path) {
    const std::string digest = Sha1(domain + "-" + relative_path);
    return Hex(reinterpret_cast<const unsigned char*>(digest.data()), digest.size());
}

std::string BackupWriter::StoredPath(const std::string& domain, const std::string& relative_path) {
    // A plain_size of -1 marks a file as unencrypted. Finish replaces it with the plaintext size
    // when it encrypts the file.
    Entry entry{domain, relative_path, FileId(domain, relative_path), std::string(), std::string(), -1};
    if (layout_ == ManifestLayout::kManifestDb) {
        // In the Manifest.db layout, the subfolder named by the id's first two characters is
        // created here, before any bytes are written.
        const std::string sub = folder_ + "/" + entry.file_id.substr(0, 2);
        fs::create_directories(sub);
        entry.stored_path = sub + "/" + entry.file_id;
    } else {
        entry.stored_path = folder_ + "/" + entry.file_id;
    }
    // Every call appends an entry, even for a domain and path already added. Manifest.db then
    // keeps one row per id through INSERT OR REPLACE.
    entries_.push_back(entry);
    return entry.stored_path;
}

void BackupWriter::AddFileBytes(const std::string& domain, const std::string& relative_path,
                                std::string_view bytes) {
    WriteBytes(StoredPath(domain, relative_path), bytes);
}

void BackupWriter::AddFileCopy(const std::string& domain, const std::string& relative_path,
                               const std::string& source) {
    const std::string target = StoredPath(domain, relative_path);
    // An existing target is overwritten.
    fs::copy_file(source, target, fs::copy_options::overwrite_existing);
    // Owner read and write are added so later steps can rewrite the copy even when the source was
    // read-only.
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);
}

void BackupWriter::AdoptFile(const std::string& domain, const std::string& relative_path,
                             const std::string& source) {
    // Moves the source instead of copying it, so the source no longer exists at its old path.
    fs::rename(source, StoredPath(domain, relative_path));
}

void BackupWriter::Finish(const DeviceFacts& device) {
    std::vector<Entry> present;
    // Entries whose file was never written, or was removed since, are left out of every manifest.
    for (const Entry& entry : entries_) {
        if (fs::is_regular_file(entry.stored_path)) present.push_back(entry);
    }
    // Encryption runs before the manifests are written, because each row needs the file's key and
    // its plaintext size.
    if (encryption_) {
        for (Entry& entry : present) {
            std::uint64_t plain_size = 0;
            encryption_->EncryptFile(entry.stored_path, &entry.encryption_key, &plain_size);
            entry.plain_size = static_cast<std::int64_t>(plain_size);
        }
    }
    WritePlists(device);
    if (layout_ == ManifestLayout::kManifestDb) {
        WriteManifestDb(present, device.backup_date);
        // Manifest.db is encrypted only after WriteManifestDb has returned and its database object
        // is gone.
        if (encryption_) encryption_->EncryptManifestDb(folder_ + "/Manifest.db");
    } else {
        // The mbdb format stores times as 32-bit seconds, so the backup date is truncated here.
        WriteManifestMbdb(present, static_cast<std::uint32_t>(device.backup_date));
    }
}

void BackupWriter::WritePlists(const DeviceFacts& device) const {
    // Backups of the Manifest.db era have a binary Info.plist, older ones XML;
    // a reader must take both.
    const bool binary = layout_ == ManifestLayout::kManifestDb;
    Plist info(plist_new_dict());
    plist_dict_set_item(info.get(), "Build Version", plist_new_string(device.build_version.c_str()));
    plist_dict_set_item(info.get(), "Device Name", plist_new_string(device.device_name.c_str()));
    plist_dict_set_item(info.get(), "Display Name", plist_new_string(device.device_name.c_str()));
    plist_dict_set_item(info.get(), "GUID", plist_new_string("5A3D7F1E0C2B4A69"));
    plist_dict_set_item(info.get(), "Last Backup Date", CocoaDate(device.backup_date));
    // "Phone Number" is omitted entirely when it is empty.
    if (!device.phone_number.empty())
        plist_dict_set_item(info.get(), "Phone Number", plist_new_string(device.phone_number.c_str()));
    plist_dict_set_item(info.get(), "Product Type", plist_new_string(device.product_type.c_str()));
    plist_dict_set_item(info.get(), "Product Version", plist_new_string(device.product_version.c_str()));
    plist_dict_set_item(info.get(), "Serial Number", plist_new_string(device.serial.c_str()));
    plist_dict_set_item(info.get(), "Target Identifier", plist_new_string(device.udid.c_str()));
    plist_dict_set_item(info.get(), "Target Type", plist_new_string("Device"));
    plist_dict_set_item(info.get(), "Unique Identifier", plist_new_string(device.udid.c_str()));
    plist_dict_set_item(info.get(), "iTunes Version", plist_new_string("12.13.1.3"));
    plist_t apps = plist_new_array();
    plist_array_append_item(apps, plist_new_string("com.apple.mobilesafari"));
    plist_dict_set_item(info.get(), "Installed Applications", apps);
    WritePlist(folder_ + "/Info.plist", info.get(), binary);

    Plist manifest(plist_new_dict());
    plist_dict_set_item(manifest.get(), "IsEncrypted", plist_new_bool(device.encrypted));
    plist_dict_set_item(manifest.get(), "Version", plist_new_string(binary ? "10.0" : "9.1"));
    plist_dict_set_item(manifest.get(), "Date", CocoaDate(device.backup_date));
    plist_dict_set_item(manifest.get(), "WasPasscodeSet", plist_new_bool(0));
    plist_dict_set_item(manifest.get(), "Applications", plist_new_dict());
    plist_t lockdown = plist_new_dict();
    plist_dict_set_item(lockdown, "ProductVersion", plist_new_string(device.product_version.c_str()));
    plist_dict_set_item(lockdown, "BuildVersion", plist_new_string(device.build_version.c_str()));
    plist_dict_set_item(lockdown, "DeviceName", plist_new_string(device.device_name.c_str()));
    plist_dict_set_item(lockdown, "ProductType", plist_new_string(device.product_type.c_str()));
    plist_dict_set_item(lockdown, "SerialNumber", plist_new_string(device.serial.c_str()));
    plist_dict_set_item(lockdown, "UniqueDeviceID", plist_new_string(device.udid.c_str()));
    plist_dict_set_item(manifest.get(), "Lockdown", lockdown);
    // The encryption object adds its own fields and is told which layout is being written.
    if (encryption_) encryption_->AddToManifestPlist(manifest.get(), layout_ == ManifestLayout::kManifestDb);
    // Manifest.plist and Status.plist are binary in both layouts; only Info.plist follows the
    // layout.
    WritePlist(folder_ + "/Manifest.plist", manifest.get(), true);

    Plist status(plist_new_dict());
    plist_dict_set_item(status.get(), "BackupState", plist_new_string("new"));
    plist_dict_set_item(status.get(), "Date", CocoaDate(device.backup_date));
    plist_dict_set_item(status.get(), "IsFullBackup", plist_new_bool(0));
    plist_dict_set_item(status.get(), "SnapshotState", plist_new_string("finished"));
    plist_dict_set_item(status.get(), "UUID", plist_new_string("0F3C9B8E-6A1D-4E2F-9B7A-5C4D3E2F1A0B"));
    plist_dict_set_item(status.get(), "Version", plist_new_string(binary ? "3.3" : "2.4"));
    WritePlist(folder_ + "/Status.plist", status.get(), true);
}

void BackupWriter::WriteManifestDb(const std::vector<Entry>& files, double now) const {
    SampleDb db(folder_ + "/Manifest.db");
    // The tables are created first and a transaction is opened, so every insert is committed
    // together at the end.
    db.Exec(
        "CREATE TABLE Files (fileID TEXT PRIMARY KEY, domain TEXT, relativePath TEXT, flags INTEGER, file BLOB);"
        "CREATE INDEX FilesDomainIdx ON Files(domain);"
        "CREATE INDEX FilesRelativePathIdx ON Files(relativePath);"
        "CREATE INDEX FilesFlagsIdx ON Files(flags);"
        "CREATE TABLE Properties (key TEXT PRIMARY KEY, value BLOB);"
        "BEGIN");
    auto insert = db.Prepare("INSERT OR REPLACE INTO Files VALUES (?, ?, ?, ?, ?)");
    const auto time = static_cast<std::uint64_t>(now);
    // Inodes count up from 100001: folders first, then files in entry order.
    std::uint64_t inode = 100000;
    std::vector<std::string> domains, paths;
    for (const Entry& file : files) {
        domains.push_back(file.domain);
        paths.push_back(file.relative_path);
    }
    // Folder rows get flags 2, size 0 and no key; the file rows below get flags 1.
    for (const auto& folder : Directories(domains, paths)) {
        insert->Run(FileId(folder.first, folder.second), folder.first, folder.second, 2,
                    Blob{MbFileBlob(folder.second, 0, kDirectoryMode, time, ++inode, std::string())});
    }
    for (const Entry& file : files) {
        // The size is the plaintext size when the file was encrypted, and otherwise the stored
        // file's current size.
        const auto size = static_cast<std::uint64_t>(file.plain_size >= 0 ? file.plain_size
                                                                            : fs::file_size(file.stored_path));
        insert->Run(file.file_id, file.domain, file.relative_path, 1,
                    Blob{MbFileBlob(file.relative_path, size, kFileMode, time, ++inode, file.encryption_key)});
    }
    db.Exec("COMMIT");
}

void BackupWriter::WriteManifestMbdb(const std::vector<Entry>& files, std::uint32_t now) const {
    // The header is "mbdb" followed by bytes 5 and 0; the explicit length of 6 keeps the trailing
    // NUL.
    std::string out("mbdb\x05\x00", 6);
    const auto record = [&](const std::string& domain, const std::string& path, std::uint64_t mode,
                            std::uint64_t size, const std::string* hash, std::uint64_t inode,
                            const std::string* encryption_key) {
        // Each record holds domain, path, link target, hash and key as length-prefixed strings.
        // Then come mode (2 bytes), inode (8), user and group (4 each), three times (4 each), size
        // (8), and a one-byte protection class and property count.
        PutMbdbString(&out, &domain);
        PutMbdbString(&out, &path);
        PutMbdbString(&out, nullptr);  // link target
        PutMbdbString(&out, hash);
        PutMbdbString(&out, encryption_key);
        PutBigEndian(&out, mode, 2);
        PutBigEndian(&out, inode, 8);
        PutBigEndian(&out, kMobileUser, 4);
        PutBigEndian(&out, kMobileUser, 4);
        for (int i = 0; i < 3; ++i) PutBigEndian(&out, now, 4);
        PutBigEndian(&out, size, 8);
        out.push_back(mode == kFileMode ? 3 : 0);  // protection class
        out.push_back(0);                          // no extended properties
    };
    std::vector<std::string> domains, paths;
    for (const Entry& file : files) {
        domains.push_back(file.domain);
        paths.push_back(file.relative_path);
    }
    std::uint64_t inode = 100000;
    for (const auto& folder : Directories(domains, paths)) {
        record(folder.first, folder.second, kDirectoryMode, 0, nullptr, ++inode, nullptr);
    }
    for (const Entry& file : files) {
        // The hash is taken over the bytes as stored, which are the encrypted ones when the backup
        // is encrypted.
        const std::string contents = ReadBytes(file.stored_path);
        const std::string hash = Sha1(contents);
        const std::uint64_t size =
            file.plain_size >= 0 ? static_cast<std::uint64_t>(file.plain_size) : contents.size();
        record(file.domain, file.relative_path, kFileMode, size, &hash, ++inode,
               file.encryption_key.empty() ? nullptr : &file.encryption_key);
    }
    // The whole manifest is built in memory and written in one go after the last record.
    WriteBytes(folder_ + "/Manifest.mbdb", out);
}

}  // namespace sample

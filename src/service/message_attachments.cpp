/*
 * Turns a message's attachment records into plist dictionaries. Each device path is cut to a
 * MediaDomain relative path and looked up in the backup's manifest. The MIME type comes from the
 * database, else the UTI, else the stored file's first bytes. The size comes from the manifest,
 * else from measuring the stored file. An attachment missing from the backup still yields a
 * record, with an empty path and size 0.
 */
#include "service/message_attachments.h"

#include "service/file_type.h"
#include "service/manifest.h"
#include "service/record_builder.h"
#include "service/safe_file_name.h"
#include "service/stored_file.h"

#include <cstdio>
#include <optional>

namespace service {
namespace {

constexpr char kAttachmentDomain[] = "MediaDomain";
// The user's home folder as the database spells it: "~/" since iOS 7,
// the full path before.
constexpr std::string_view kHomePrefixes[] = {"~/", "/var/mobile/", "/private/var/mobile/"};

// The first bytes of a stored file, read through the backup so that an
// encrypted one is decrypted.
std::string HeadOf(const BackupSource& backup, const std::string& stored_path) {
    UniqueFile file(backup.OpenStoredFile(stored_path));
    if (!file) return std::string();
    std::string head(kFileTypeHeadBytes, '\0');
    // Shrunk to the bytes actually read, so a short file gives a short head.
    head.resize(std::fread(head.data(), 1, head.size(), file.get()));
    return head;
}

}  // namespace

std::string AttachmentRelativePath(std::string_view device_path) {
    // Example: "~/Library/SMS/Attachments/ab/x.jpg" gives "Library/SMS/Attachments/ab/x.jpg".
    // "/tmp/x" matches no prefix and gives empty.
    for (std::string_view prefix : kHomePrefixes) {
        if (device_path.substr(0, prefix.size()) == prefix) return std::string(device_path.substr(prefix.size()));
    }
    return std::string();
}

PlistPtr AttachmentRecords(BackupSource& backup, const std::vector<AttachmentRecord>& attachments) {
    RecordArray records;
    Manifest* manifest = backup.manifest();
    for (const AttachmentRecord& attachment : attachments) {
        const std::string relative_path = AttachmentRelativePath(attachment.device_path);
        std::optional<ManifestFile> stored;
        // Without a manifest, or for a path outside the home folder, stored stays empty and the
        // record has no path.
        if (manifest && !relative_path.empty()) stored = manifest->Find(kAttachmentDomain, relative_path);

        std::string mime_type = attachment.mime_type;
        if (mime_type.empty()) mime_type = MimeTypeOfUti(attachment.uti);
        // The stored file is opened only when neither the database nor the UTI names a type.
        if (mime_type.empty() && stored) mime_type = MimeTypeOfBytes(HeadOf(backup, stored->stored_path));
        std::int64_t size = 0;
        // A manifest size of -1 means none was recorded, so the stored file is measured instead.
        if (stored) size = stored->size >= 0 ? stored->size : RegularFileSize(stored->stored_path);

        const std::string_view name =
            attachment.file_name.empty() ? BaseNameOf(relative_path) : std::string_view(attachment.file_name);
        RecordDict record;
        record.Text("file_name", SafeFileName(name))
            .Text("mime_type", mime_type)
            .Uint("size", size > 0 ? static_cast<std::uint64_t>(size) : 0)
            .Text("path", stored ? stored->stored_path : std::string());
        records.Append(record.Release());
    }
    return records.Release();
}

}  // namespace service

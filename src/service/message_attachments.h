// The records of a message's attachments: each file found in the backup
// through the manifest, with the type the database, its identifier or the
// file's own first bytes give it.
#ifndef QUILLORY_SERVICE_MESSAGE_ATTACHMENTS_H
#define QUILLORY_SERVICE_MESSAGE_ATTACHMENTS_H

#include "service/backup_source.h"
#include "service/plist_value.h"
#include "service/sms_reader.h"

#include <string>
#include <string_view>
#include <vector>

namespace service {

// Where the backup keeps a file the device named "~/Library/SMS/...": its
// path relative to MediaDomain, or empty for a path outside the user's
// folder.
std::string AttachmentRelativePath(std::string_view device_path);

// An array of {file_name, mime_type, size, path}; path (the stored file, to
// be opened through the backup) is empty and size 0 when the file is not in
// the backup.
PlistPtr AttachmentRecords(BackupSource& backup, const std::vector<AttachmentRecord>& attachments);

}  // namespace service

#endif

// Copies of the attachments the user opens. The system's default program is
// handed a file of our own, never the stored file inside the backup, which
// it could change or lock. The copies live in a private temporary folder
// that goes, with them, when this object goes.
#ifndef QUILLORY_DOMAIN_ATTACHMENT_COPIES_H
#define QUILLORY_DOMAIN_ATTACHMENT_COPIES_H

#include <wx/string.h>

#include <memory>

struct BackupEntry;
namespace service {
class PrivateTempFolder;
}

class AttachmentCopies {
public:
    AttachmentCopies();
    ~AttachmentCopies();
    AttachmentCopies(const AttachmentCopies&) = delete;
    AttachmentCopies& operator=(const AttachmentCopies&) = delete;

    // Copies the stored file at `path` (read through the backup, so also
    // from an encrypted one) into a folder of its own under the name the
    // user saw, made safe. The copy's path; empty when the file is not in
    // the backup or the copy could not be made.
    wxString Copy(const BackupEntry* entry, const wxString& path, const wxString& file_name);

private:
    std::unique_ptr<service::PrivateTempFolder> folder_;
    int copies_ = 0;
};

#endif

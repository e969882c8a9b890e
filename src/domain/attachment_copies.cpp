#include "domain/attachment_copies.h"

#include "domain/domain_export.h"
#include "domain/domain_ib.h"
#include "domain/export_file_names.h"
#include "service/private_temp_folder.h"

#include <wx/filefn.h>
#include <wx/log.h>

AttachmentCopies::AttachmentCopies() = default;
AttachmentCopies::~AttachmentCopies() = default;

wxString AttachmentCopies::Copy(const BackupEntry* entry, const wxString& path,
                                const wxString& file_name) {
    if (path.empty()) return wxString();
    UniqueFile source = DomainIB::OpenBackupFile(entry, path);
    if (!source) return wxString();
    if (!folder_) folder_ = service::PrivateTempFolder::Create();
    if (!folder_) return wxString();
    // A folder per copy: the same name opened twice, or two attachments of
    // one name, never meet a file a program may still hold open.
    const wxString folder =
        wxString::FromUTF8(folder_->path()) + wxString::Format("/%d", ++copies_);
    {
        wxLogNull quiet;
        if (!wxMkdir(folder, 0700)) return wxString();
    }
    const wxString copy = folder + "/" + ExportFileNames::MakeSafe(file_name);
    return DomainExport::CopyStream(source.get(), copy) ? copy : wxString();
}

#include "domain/photo_thumbnail.h"

#include "domain/domain_ib.h"
#include "domain/thumbnail_image.h"

#include <wx/log.h>

wxImage PhotoThumbnail::Load(const BackupEntry* entry, const wxString& file_name, const wxString& path) {
    wxLogNull quiet;  // an unreadable photo gets the placeholder, silently
    if (!ThumbnailImage::IsWorthOpening(file_name, path)) return wxImage();
    return ThumbnailImage::Load(DomainIB::OpenBackupFile(entry, path), &DomainIB::FitThumbnailSize);
}

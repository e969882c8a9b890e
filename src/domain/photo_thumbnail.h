// One photo's thumbnail for the photo grids, read from the backup: the work
// a grid hands to its ThumbnailPool for each cell it shows.
#ifndef QUILLORY_DOMAIN_PHOTO_THUMBNAIL_H
#define QUILLORY_DOMAIN_PHOTO_THUMBNAIL_H

#include <wx/image.h>
#include <wx/string.h>

struct BackupEntry;

class PhotoThumbnail {
public:
    virtual ~PhotoThumbnail() = default;

    // The picture of the photo stored at `path` (DomainIB::OpenBackupFile),
    // fitted with DomainIB::FitThumbnailSize; an invalid image for a video
    // or a file that cannot be read, without a word logged. Any thread.
    static wxImage Load(const BackupEntry* entry, const wxString& file_name, const wxString& path);
};

#endif

// Thumbnails of the pictures sent in a conversation, decoded on every core
// in the order the view asks for them (what is on screen first) and queued
// to the view as they are finished; the view makes the bitmaps on the GUI
// thread. A job whose conversation is no longer shown stops within moments,
// once the pictures being decoded are done.
#ifndef QUILLORY_DOMAIN_ATTACHMENT_THUMBNAILS_H
#define QUILLORY_DOMAIN_ATTACHMENT_THUMBNAILS_H

#include <wx/event.h>
#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/string.h>

#include <atomic>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

struct BackupEntry;

struct AttachmentThumbnailRequest {
    size_t slot = 0;   // the view's number for the picture, carried back
    wxString path;     // the stored file, for DomainIB::OpenBackupFile
    wxString file_name;
};

// The payload of kNotifyAttachmentThumbnails: images of the job's slots;
// an invalid image for a picture that could not be read.
struct AttachmentThumbnailBatch {
    int generation = 0;
    std::vector<std::pair<size_t, wxImage>> images;
};

// The context of one thumbnail task, deleted by the task.
struct AttachmentThumbnailJob {
    const BackupEntry* entry = nullptr;
    wxEvtHandler* target = nullptr;
    // The job runs while `shown` holds its generation.
    int generation = 0;
    std::shared_ptr<const std::atomic<int>> shown;
    std::vector<AttachmentThumbnailRequest> requests;
};

class AttachmentThumbnails {
public:
    // Thumbnails fit this box inside the bubble.
    static constexpr int kBoxWidth = 160;
    static constexpr int kBoxHeight = 120;

    virtual ~AttachmentThumbnails() = default;

    // A picture of this size brought into the box, its proportions kept;
    // a smaller one is not enlarged.
    static wxSize Fit(int width, int height);
    // The task body (a TaskFunction taking an AttachmentThumbnailJob*).
    static void Load(void* job);
};

#endif

// What kind of file a message's attachment is, for how it is shown: a
// picture drawn as a thumbnail, or a chip whose icon says what the file is.
#ifndef QUILLORY_DOMAIN_ATTACHMENT_KIND_H
#define QUILLORY_DOMAIN_ATTACHMENT_KIND_H

#include <wx/string.h>

enum class AttachmentKind {
    kImage,        // a picture a thumbnail is made of: JPEG, PNG, GIF, HEIC
    kVoice,        // a voice message or other sound
    kVideo,
    kPdf,
    kContactCard,  // a vCard
    kOther,
};

// The kind from the MIME type the service gave, else from the name's
// extension (a file whose type the backup did not record).
AttachmentKind AttachmentKindOf(const wxString& mime_type, const wxString& file_name);

#endif

// Draws an attachment that is not shown as a picture: a rounded chip with an
// icon for the file's kind (drawn, so it follows no theme image), its name
// and its size; for a file the backup does not hold, a note saying so.
#ifndef QUILLORY_WINDOW_CONTENT_ATTACHMENT_CHIP_H
#define QUILLORY_WINDOW_CONTENT_ATTACHMENT_CHIP_H

#include "domain/attachment_kind.h"

#include <wx/gdicmn.h>
#include <wx/string.h>

struct MessageAttachment;
class wxDC;

class AttachmentChip {
public:
    static constexpr int kWidth = 180;
    static constexpr int kHeight = 40;

    virtual ~AttachmentChip() = default;

    // The chip's second line: the size, or that the file is not in the
    // backup, in the current language.
    static wxString DetailText(const MessageAttachment& attachment);
    // Whether the file is missing from the backup.
    static bool IsMissing(const MessageAttachment& attachment);
    // Draws the chip in `rect` with the dc's font for the name.
    static void Draw(wxDC& dc, const wxRect& rect, AttachmentKind kind,
                     const MessageAttachment& attachment);
};

#endif

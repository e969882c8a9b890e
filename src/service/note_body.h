// The text of a note body as NoteStore.sqlite keeps it: ZICNOTEDATA.ZDATA is
// a gzipped protocol buffer whose text sits at fields 2 (document), 3 (note)
// and 2 (text). Each attachment stands in the text as U+FFFC, and the note's
// formatting runs name them in the same order.
#ifndef QUILLORY_SERVICE_NOTE_BODY_H
#define QUILLORY_SERVICE_NOTE_BODY_H

#include "service/gzip_data.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace service {

struct NoteAttachmentRef {
    std::string identifier;  // ZIDENTIFIER of the attachment's row
    std::string type;        // its uniform type, e.g. "public.jpeg"
};

struct NoteBody {
    std::string text;  // as stored; not yet checked as UTF-8
    std::vector<NoteAttachmentRef> attachments;
};

// Empty when the data neither inflates nor holds the text's fields; the raw
// protocol buffer (not gzipped) is taken too.
std::optional<NoteBody> DecodeNoteBody(std::string_view data, Inflater& inflater);
std::optional<NoteBody> DecodeNoteBody(std::string_view data);

}  // namespace service

#endif

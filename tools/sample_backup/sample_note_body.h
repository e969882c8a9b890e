// Note bodies as NoteStore.sqlite keeps them: a protocol buffer with the
// text at fields 2 (document), 3 (note) and 2 (text), one formatting run per
// attachment, gzipped.
#ifndef QUILLORY_SAMPLE_NOTE_BODY_H
#define QUILLORY_SAMPLE_NOTE_BODY_H

#include <string>
#include <string_view>
#include <vector>

namespace sample {

struct NoteAttachment {
    std::string identifier;  // ZIDENTIFIER of the attachment's row
    std::string type;        // uniform type, e.g. "public.jpeg"
};

// The protocol buffer, not yet gzipped. Each attachment stands in the text
// as U+FFFC, in order.
std::string NoteBodyProtobuf(std::string_view text, const std::vector<NoteAttachment>& attachments = {});

// Gzip with the header the device writes (no name, no time).
std::string Gzip(std::string_view data);

}  // namespace sample

#endif

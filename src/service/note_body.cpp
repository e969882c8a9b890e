#include "service/note_body.h"

#include "service/gzip_data.h"
#include "service/protobuf_reader.h"

namespace service {
namespace {

// A note body is a few kilobytes; nothing real comes near this.
constexpr std::size_t kInflatedLimit = 64u << 20;

// Field numbers of the note's messages.
constexpr std::uint64_t kDocumentField = 2;     // in the top message
constexpr std::uint64_t kNoteField = 3;         // in the document
constexpr std::uint64_t kTextField = 2;         // in the note
constexpr std::uint64_t kAttributeRunField = 5;  // in the note, repeated
constexpr std::uint64_t kAttachmentInfoField = 12;  // in an attribute run
constexpr std::uint64_t kAttachmentIdField = 1;     // in the attachment info
constexpr std::uint64_t kAttachmentTypeField = 2;

std::vector<NoteAttachmentRef> AttachmentRefs(std::string_view note) {
    std::vector<NoteAttachmentRef> refs;
    ProtobufReader runs(note);
    while (runs.Next()) {
        if (runs.field() != kAttributeRunField || runs.wire_type() != ProtobufReader::kLengthDelimited) continue;
        std::optional<std::string_view> info = FindBytesField(runs.bytes(), kAttachmentInfoField);
        if (!info) continue;
        NoteAttachmentRef ref;
        ref.identifier = std::string(FindBytesField(*info, kAttachmentIdField).value_or(std::string_view()));
        ref.type = std::string(FindBytesField(*info, kAttachmentTypeField).value_or(std::string_view()));
        refs.push_back(std::move(ref));
    }
    return refs;
}

}  // namespace

std::optional<NoteBody> DecodeNoteBody(std::string_view data) {
    Inflater inflater;
    return DecodeNoteBody(data, inflater);
}

std::optional<NoteBody> DecodeNoteBody(std::string_view data, Inflater& inflater) {
    std::optional<std::string> inflated;
    if (LooksGzipped(data)) {
        inflated = inflater.Inflate(data, kInflatedLimit);
        if (!inflated) return std::nullopt;
        data = *inflated;
    }
    std::optional<std::string_view> document = FindBytesField(data, kDocumentField);
    std::optional<std::string_view> note = document ? FindBytesField(*document, kNoteField) : std::nullopt;
    std::optional<std::string_view> text = note ? FindBytesField(*note, kTextField) : std::nullopt;
    if (!text) return std::nullopt;
    NoteBody body;
    body.text = std::string(*text);
    body.attachments = AttachmentRefs(*note);
    return body;
}

}  // namespace service

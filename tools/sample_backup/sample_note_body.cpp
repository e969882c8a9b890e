#include "sample_note_body.h"

#include <zlib.h>

#include <cstdint>
#include <stdexcept>

namespace sample {
namespace {

void PutVarint(std::uint64_t value, std::string* out) {
    while (value >= 0x80) {
        out->push_back(static_cast<char>((value & 0x7F) | 0x80));
        value >>= 7;
    }
    out->push_back(static_cast<char>(value));
}

void PutVarintField(std::uint64_t field, std::uint64_t value, std::string* out) {
    PutVarint(field << 3, out);
    PutVarint(value, out);
}

void PutBytesField(std::uint64_t field, std::string_view bytes, std::string* out) {
    PutVarint((field << 3) | 2, out);
    PutVarint(bytes.size(), out);
    out->append(bytes);
}

// The number of UTF-16 units of UTF-8 text: the unit in which formatting
// runs count their length.
std::uint64_t Utf16Length(std::string_view text) {
    std::uint64_t units = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0) != 0x80) units += c >= 0xF0 ? 2 : 1;
    }
    return units;
}

}  // namespace

std::string NoteBodyProtobuf(std::string_view text, const std::vector<NoteAttachment>& attachments) {
    static const std::string_view kObjectReplacement = "\xEF\xBF\xBC";
    std::string note;
    PutBytesField(2, text, &note);
    // Formatting runs cover the text in order: plain runs between the
    // attachments, and a run of length 1 with its attachment's details.
    size_t from = 0, next = 0;
    const auto plain_run = [&](std::string_view part) {
        if (part.empty()) return;
        std::string run;
        PutVarintField(1, Utf16Length(part), &run);
        PutBytesField(5, run, &note);
    };
    for (size_t at = text.find(kObjectReplacement); at != std::string_view::npos;
         at = text.find(kObjectReplacement, from)) {
        plain_run(text.substr(from, at - from));
        std::string info, run;
        if (next < attachments.size()) {
            PutBytesField(1, attachments[next].identifier, &info);
            PutBytesField(2, attachments[next].type, &info);
        }
        ++next;
        PutVarintField(1, 1, &run);
        PutBytesField(12, info, &run);
        PutBytesField(5, run, &note);
        from = at + kObjectReplacement.size();
    }
    plain_run(text.substr(from));
    std::string document;
    PutVarintField(2, 0, &document);  // version
    PutBytesField(3, note, &document);
    std::string top;
    PutVarintField(1, 0, &top);
    PutBytesField(2, document, &top);
    return top;
}

std::string Gzip(std::string_view data) {
    z_stream stream{};
    // 16 added to the window bits writes a gzip header instead of zlib's.
    if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("cannot start gzip");
    }
    std::string out(deflateBound(&stream, static_cast<uLong>(data.size())) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(&out[0]);
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END) throw std::runtime_error("gzip failed");
    return out;
}

}  // namespace sample

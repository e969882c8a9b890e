#include "domain/attachment_kind.h"

#include <iterator>

namespace {

struct KindRule {
    const char* mime_type;  // exact, or a prefix ending in "/"
    const char* extension;  // lower case, without the dot
    AttachmentKind kind;
};

// Only the pictures the thumbnail decoders read count as images: a TIFF or
// an SVG is a file like any other.
const KindRule kRules[] = {
    {"image/jpeg", "jpg", AttachmentKind::kImage},
    {"image/jpeg", "jpeg", AttachmentKind::kImage},
    {"image/png", "png", AttachmentKind::kImage},
    {"image/gif", "gif", AttachmentKind::kImage},
    {"image/heic", "heic", AttachmentKind::kImage},
    {"image/heif", "heif", AttachmentKind::kImage},
    {"audio/", "caf", AttachmentKind::kVoice},
    {"audio/", "amr", AttachmentKind::kVoice},
    {"audio/", "m4a", AttachmentKind::kVoice},
    {"audio/", "mp3", AttachmentKind::kVoice},
    {"video/", "mov", AttachmentKind::kVideo},
    {"video/", "mp4", AttachmentKind::kVideo},
    {"video/", "m4v", AttachmentKind::kVideo},
    {"video/", "3gp", AttachmentKind::kVideo},
    {"application/pdf", "pdf", AttachmentKind::kPdf},
    {"text/vcard", "vcf", AttachmentKind::kContactCard},
    {"text/x-vcard", "vcf", AttachmentKind::kContactCard},
};

bool MatchesType(const wxString& mime_type, const char* rule) {
    const wxString pattern(rule);
    return pattern.EndsWith("/") ? mime_type.StartsWith(pattern) : mime_type == pattern;
}

}  // namespace

AttachmentKind AttachmentKindOf(const wxString& mime_type, const wxString& file_name) {
    // Types are case-insensitive, and some senders add parameters.
    const wxString type = mime_type.BeforeFirst(';').Strip(wxString::both).Lower();
    if (!type.empty()) {
        for (const KindRule& rule : kRules) {
            if (MatchesType(type, rule.mime_type)) return rule.kind;
        }
        // Only the generic type says nothing; any other unknown type is
        // a file of some other kind, whatever its name claims.
        if (type != "application/octet-stream") return AttachmentKind::kOther;
    }
    if (!file_name.Contains(".")) return AttachmentKind::kOther;
    const wxString extension = file_name.AfterLast('.').Lower();
    for (const KindRule& rule : kRules) {
        if (extension == rule.extension) return rule.kind;
    }
    return AttachmentKind::kOther;
}

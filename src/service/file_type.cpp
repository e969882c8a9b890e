#include "service/file_type.h"

#include "service/ascii_text.h"

namespace service {
namespace {

struct UtiType {
    std::string_view uti;
    std::string_view mime;
};

constexpr UtiType kUtiTypes[] = {
    {"public.jpeg", "image/jpeg"},
    {"public.png", "image/png"},
    {"com.compuserve.gif", "image/gif"},
    {"public.heic", "image/heic"},
    {"public.heif", "image/heif"},
    {"public.tiff", "image/tiff"},
    {"com.apple.quicktime-movie", "video/quicktime"},
    {"public.mpeg-4", "video/mp4"},
    {"public.3gpp", "video/3gpp"},
    {"com.apple.coreaudio-format", "audio/x-caf"},
    {"org.3gpp.adaptive-multi-rate-audio", "audio/amr"},
    {"public.mpeg-4-audio", "audio/mp4"},
    {"com.apple.m4a-audio", "audio/mp4"},
    {"public.mp3", "audio/mpeg"},
    {"com.adobe.pdf", "application/pdf"},
    {"public.vcard", "text/vcard"},
    {"public.plain-text", "text/plain"},
};

// The ISO base media brands ("ftyp" box) of the files phones send.
struct Brand {
    std::string_view brand;
    std::string_view mime;
};

constexpr Brand kBrands[] = {
    {"heic", "image/heic"}, {"heix", "image/heic"}, {"mif1", "image/heif"}, {"msf1", "image/heif"},
    {"qt  ", "video/quicktime"}, {"M4A ", "audio/mp4"}, {"M4V ", "video/mp4"}, {"isom", "video/mp4"},
    {"mp41", "video/mp4"}, {"mp42", "video/mp4"}, {"3gp4", "video/3gpp"}, {"3gp5", "video/3gpp"},
};

struct Magic {
    std::string_view bytes;
    std::string_view mime;
};

constexpr Magic kMagics[] = {
    {"\xFF\xD8\xFF", "image/jpeg"},
    {"\x89PNG\r\n\x1A\n", "image/png"},
    {"GIF87a", "image/gif"},
    {"GIF89a", "image/gif"},
    {"caff", "audio/x-caf"},
    {"#!AMR", "audio/amr"},
    {"%PDF-", "application/pdf"},
    {"BEGIN:VCARD", "text/vcard"},
};

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

}  // namespace

std::string MimeTypeOfUti(std::string_view uti) {
    const std::string lower = AsciiLower(uti);
    for (const UtiType& type : kUtiTypes) {
        if (lower == type.uti) return std::string(type.mime);
    }
    return std::string();
}

std::string MimeTypeOfBytes(std::string_view head) {
    head = head.substr(0, kFileTypeHeadBytes);
    for (const Magic& magic : kMagics) {
        if (StartsWith(head, magic.bytes)) return std::string(magic.mime);
    }
    // An ISO base media file: a box length, "ftyp", then the major brand.
    if (head.size() >= 12 && head.substr(4, 4) == "ftyp") {
        for (const Brand& brand : kBrands) {
            if (head.substr(8, 4) == brand.brand) return std::string(brand.mime);
        }
    }
    return std::string();
}

}  // namespace service

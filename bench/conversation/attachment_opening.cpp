/*
 * Builds a four-message conversation with Ann whose attachments are written as sample files into a
 * given folder, so the view has real pictures, audio, video and a PDF to open.
 * AttachmentConversation walks a fixed table of Sent rows and turns each into a Message. For every
 * attachment name it picks a MIME type and generated content by the extension after the last dot.
 * Each written file is named by a running counter that also seeds its content, so every run writes
 * the same files. The HEIC entry gets neither path nor size.
 */
#include "attachment_opening.h"

#include "sample_media.h"

#include <fstream>
#include <vector>

namespace {

// One row of the scripted conversation; edited and reaction have defaults so a row may give only
// its first three fields, as the last two rows do.
struct Sent {
    bool outgoing;
    const char* text;
    std::vector<const char*> files;  // names; the content follows the extension
    bool edited = false;
    const char* reaction = nullptr;  // who loved it
};

// The extension is everything after the last dot, compared case-sensitively: "IMG_0412.JPG" draws
// a 1200 x 900 photo, and anything unmatched, such as "Itinerary.pdf", gets a PDF header and
// 48,000 filler bytes. With no dot, rfind gives npos and npos + 1 wraps to zero, so the whole name
// is taken as the extension.
std::string ContentOf(const std::string& name, int seed) {
    const std::string extension = name.substr(name.rfind('.') + 1);
    if (extension == "JPG") return sample::EncodeJpeg(sample::DrawPhoto(1200, 900, static_cast<std::uint64_t>(seed)));
    if (extension == "PNG") return sample::EncodePng(sample::DrawPhoto(600, 800, static_cast<std::uint64_t>(seed)));
    if (extension == "caf") return sample::M4aLikeAudio(12, static_cast<std::uint64_t>(seed), 200000);
    if (extension == "MOV") return sample::MovLikeVideo(static_cast<std::uint64_t>(seed), 2500000);
    return std::string("%PDF-1.4\n") + std::string(48000, 'x');
}

// Uses the same extension rule as ContentOf; HEIC has a type here but no content there, because
// the caller never asks for its content.
std::string MimeOf(const std::string& name) {
    const std::string extension = name.substr(name.rfind('.') + 1);
    if (extension == "JPG") return "image/jpeg";
    if (extension == "PNG") return "image/png";
    if (extension == "HEIC") return "image/heic";
    if (extension == "caf") return "audio/x-caf";
    if (extension == "MOV") return "video/quicktime";
    return "application/pdf";
}

}  // namespace

std::unique_ptr<Sms> AttachmentConversation(const std::string& folder) {
    const Sent conversation[] = {
        {false, "Look at the view from the hotel!", {"IMG_0412.JPG"}, false, "Me"},
        {true, "Wow. Here is the plan for tomorrow", {"Itinerary.pdf"}, true},
        {false, "", {"Audio Message.caf", "IMG_0413.HEIC"}},
        {true, "Our boat", {"IMG_0098.PNG", "Boat trip.MOV"}},
    };
    auto sms = std::make_unique<Sms>();
    sms->another = "Ann";
    sms->phone = "+1 555 0100";
    // Counts the files written so far; it is raised before each write, so the first file is named
    // "1" and drawn with seed 1.
    int seed = 0;
    for (const Sent& sent : conversation) {
        auto message = std::make_unique<Message>();
        message->type = sent.outgoing ? 1 : 0;
        message->text = wxString::FromUTF8(sent.text);
        // The minute comes from the file count so far, so the four messages read 09:12, 09:15,
        // 09:18 and 09:21; the third adds only one file because its HEIC is skipped.
        message->date = wxString::Format("2024-07-14 09:%02d:00", 12 + 3 * seed);
        message->edited = sent.edited;
        if (sent.reaction) message->reactions.push_back({sent.reaction, "loved", 1});
        for (const char* name : sent.files) {
            MessageAttachment attachment;
            attachment.file_name = name;
            attachment.mime_type = MimeOf(name);
            // The HEIC photo stands for a file the backup lost.
            if (attachment.mime_type != "image/heic") {
                const std::string content = ContentOf(name, ++seed);
                const std::string path = folder + "/" + std::to_string(seed);
                // The stream is a temporary, so the file is closed at the end of this statement,
                // before its path is recorded; the folder must already exist.
                std::ofstream(path, std::ios::binary) << content;
                attachment.path = wxString::FromUTF8(path);
                attachment.size = content.size();
            }
            message->attachments.push_back(attachment);
        }
        sms->messages.push_back(std::move(message));
    }
    return sms;
}

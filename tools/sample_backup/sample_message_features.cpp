#include "sample_message_features.h"

#include "backup_writer.h"
#include "sample_media.h"


namespace sample {

namespace text {
const char kMutableBody[] = "Kept in a mutable string";
const char kReferencedBody[] = "Kept behind a class reference";
}  // namespace text

namespace {

constexpr double kDay = 86400;
constexpr char kObjectReplacement[] = "\xEF\xBF\xBC";
// Walker of the address book, stored there as "+1 555 0100 999".
constexpr char kFeatureHandle[] = "+15550100999";

using Content = SampleAttachment::Content;

// FNV-1a: the same seed for the same attachment on every system.
std::uint64_t SeedOf(const std::string& text) {
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
    return hash;
}

SampleAttachment File(std::string name, Content content, std::string mime_type, std::string uti) {
    SampleAttachment file;
    file.name = std::move(name);
    file.content = content;
    file.mime_type = std::move(mime_type);
    file.uti = std::move(uti);
    return file;
}

// A Core Audio file: its "caff" header, a description chunk and some data.
std::string CafLikeAudio() {
    std::string bytes("caff\x00\x01\x00\x00" "desc\x00\x00\x00\x00\x00\x00\x00\x20", 20);
    bytes.append(32, '\x40');
    bytes.append("data\x00\x00\x00\x00\x00\x00\x04\x00", 12);
    bytes.append(1024, '\x11');
    return bytes;
}

// An AMR narrow-band file: its magic line, then frames of silence.
std::string AmrLikeAudio() {
    std::string bytes = "#!AMR\n";
    for (int frame = 0; frame < 50; ++frame) bytes.append("\x3C" + std::string(31, '\x00'));
    return bytes;
}

std::string SmallPdf() {
    return "%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
           "2 0 obj << /Type /Pages /Kids [] /Count 0 >> endobj\n"
           "trailer << /Root 1 0 R >>\n%%EOF\n";
}

}  // namespace

void AddFeatureConversation(const SampleOptions& options, SampleContent* content) {
    if (options.ios < 6) return;  // files, tapbacks and edits need the chat layout
    SampleConversation chat;
    chat.handles = {kFeatureHandle};
    double at = content->base_date - kDay;
    int files = 0;
    const auto add = [&](std::string text, bool from_me, SampleMessageFeatures features = {}) {
        SampleMessage message;
        for (SampleAttachment& file : features.files) {
            file.guid = "FEATURE-ATT-" + std::to_string(++files);
            text = kObjectReplacement + text;
        }
        message.text = std::move(text);
        message.from_me = from_me;
        message.body_only = features.body_layout != BodyLayout::kString;
        message.text_null = features.unsent;
        message.date = at;
        at += 60;
        chat.features[chat.messages.size()] = std::move(features);
        chat.messages.push_back(std::move(message));
        return static_cast<int>(chat.messages.size()) - 1;
    };
    const auto with_files = [](std::vector<SampleAttachment> files) {
        SampleMessageFeatures features;
        features.files = std::move(files);
        return features;
    };
    const int photos = add("Look at these", false,
                           with_files({File("photo.jpeg", Content::kJpeg, "image/jpeg", "public.jpeg"),
                                       File("IMG_0001.PNG", Content::kPng, "", "public.png")}));
    add("", true, with_files({File("IMG_0002.HEIC", Content::kHeic, "", "")}));
    add("", false, with_files({File("Audio Message.caf", Content::kCaf, "audio/x-caf", "com.apple.coreaudio-format")}));
    add("", false, with_files({File("voice.amr", Content::kAmr, "", "org.3gpp.adaptive-multi-rate-audio")}));
    add("", true, with_files({File("Memo.m4a", Content::kM4a, "", "")}));
    const int video = add(
        "", false, with_files({File("IMG_0003.MOV", Content::kMov, "video/quicktime", "com.apple.quicktime-movie")}));
    add("Boarding pass", true, with_files({File("Boarding pass.pdf", Content::kPdf, "", "")}));
    SampleAttachment missing = File("IMG_0420.JPG", Content::kJpeg, "image/jpeg", "public.jpeg");
    missing.in_backup = false;
    add("", false, with_files({missing}));

    SampleMessageFeatures layout;
    layout.body_layout = BodyLayout::kMutableString;
    add(text::kMutableBody, false, layout);
    layout.body_layout = BodyLayout::kClassReference;
    add(text::kReferencedBody, true, layout);

    // Two messages of one second, the later one written first.
    add("Second within the second", false);
    add("First within the second", false);
    chat.messages[chat.messages.size() - 2].date = at + 0.75;
    chat.messages.back().date = at + 0.25;
    at += 60;

    if (options.ios >= 16) {
        SampleMessageFeatures edit;
        edit.edited = true;
        const int edited = add("See you at 8", true, edit);
        SampleMessageFeatures unsend;
        unsend.unsent = true;
        add("", true, unsend);
        const auto tapback = [&](int type, int target, bool from_me) {
            SampleMessageFeatures reaction;
            reaction.tapback = type;
            reaction.tapback_target = target;
            add("Reacted to a message", from_me, reaction);
        };
        tapback(2000, photos, false);  // loved
        tapback(2001, photos, true);   // liked, then taken back
        tapback(3001, photos, true);
        tapback(2003, video, false);   // laughed, then emphasized instead
        tapback(2004, video, false);
        tapback(2005, edited, false);  // questioned
    }
    content->conversations.push_back(std::move(chat));
}

std::string EditSchema(int ios) {
    if (ios < 16) return std::string();
    return "ALTER TABLE message ADD COLUMN date_retracted INTEGER DEFAULT 0;"
           "ALTER TABLE message ADD COLUMN date_edited INTEGER DEFAULT 0;";
}

std::string AttachmentRelativePath(const SampleAttachment& attachment) {
    return "Library/SMS/Attachments/0f/15/" + attachment.guid + "/" + attachment.name;
}

std::string AttachmentDevicePath(const SampleAttachment& attachment, int ios) {
    // Before iOS 7 the database spelled out the home folder.
    return (ios >= 7 ? "~/" : "/var/mobile/") + AttachmentRelativePath(attachment);
}

std::string AttachmentBytes(const SampleAttachment& attachment) {
    const std::uint64_t seed = SeedOf(attachment.guid);
    switch (attachment.content) {
        case Content::kJpeg: return EncodeJpeg(DrawPhoto(64, 48, seed));
        case Content::kPng: return EncodePng(DrawPhoto(48, 64, seed));
        case Content::kHeic: {
            std::string heic = EncodeHeic(DrawPhoto(64, 64, seed));
            // Without an HEVC encoder, at least the file type box of one.
            if (heic.empty()) heic.assign("\x00\x00\x00\x18" "ftypheic\x00\x00\x00\x00" "mif1heic", 24);
            return heic;
        }
        case Content::kCaf: return CafLikeAudio();
        case Content::kAmr: return AmrLikeAudio();
        case Content::kM4a: return M4aLikeAudio(3, seed, 8192);
        case Content::kMov: return MovLikeVideo(seed, 16384);
        case Content::kPdf: return SmallPdf();
    }
    return std::string();
}

void WriteAttachmentFiles(WriterContext& context) {
    for (const SampleConversation& conversation : context.content.conversations) {
        for (const auto& [index, features] : conversation.features) {
            for (const SampleAttachment& file : features.files) {
                if (!file.in_backup) continue;
                context.writer.AddFileBytes("MediaDomain", AttachmentRelativePath(file), AttachmentBytes(file));
            }
        }
    }
}

MessageFeatureRows::MessageFeatureRows(SampleDb& db, int ios) : db_(db), ios_(ios) {
    const bool modern = ios >= 11;
    attachment_ = db.Prepare(modern ? "INSERT INTO attachment (guid, created_date, filename, uti, mime_type, "
                                      "transfer_state, transfer_name, total_bytes) VALUES (?,?,?,?,?,5,?,?)"
                                    : "INSERT INTO attachment (guid, created_date, filename, uti, mime_type, "
                                      "transfer_state) VALUES (?,?,?,?,?,5)");
    join_ = db.Prepare("INSERT INTO message_attachment_join (message_id, attachment_id) VALUES (?,?)");
    if (modern) {
        tapback_ = db.Prepare(
            "UPDATE message SET associated_message_guid = ?, associated_message_type = ? WHERE ROWID = ?");
    }
    if (ios >= 16) edit_ = db.Prepare("UPDATE message SET date_edited = ?, date_retracted = ? WHERE ROWID = ?");
}

MessageFeatureRows::~MessageFeatureRows() = default;

void MessageFeatureRows::Add(std::int64_t row, const SampleMessageFeatures& features, std::int64_t date,
                             const std::vector<std::string>& guids) {
    for (const SampleAttachment& file : features.files) {
        const std::string path = AttachmentDevicePath(file, ios_);
        if (ios_ >= 11) {
            attachment_->Run(file.guid, date, path, TextOrNull{file.uti}, TextOrNull{file.mime_type}, file.name,
                             static_cast<std::int64_t>(AttachmentBytes(file).size()));
        } else {
            attachment_->Run(file.guid, date, path, TextOrNull{file.uti}, TextOrNull{file.mime_type});
        }
        join_->Run(row, db_.LastRowId());
    }
    if (features.tapback != 0 && tapback_ && features.tapback_target >= 0 &&
        static_cast<size_t>(features.tapback_target) < guids.size()) {
        tapback_->Run("p:0/" + guids[static_cast<size_t>(features.tapback_target)], features.tapback, row);
    }
    if ((features.edited || features.unsent) && edit_) {
        // Edited a minute later, in the same nanoseconds as the date.
        const std::int64_t later = date + 60 * (ios_ >= 11 ? 1000000000LL : 1LL);
        edit_->Run(later, features.unsent ? later : 0, row);
    }
}

}  // namespace sample

// The people, conversations and calls of a sample backup, shared by the
// database writers so that messages and calls name people of the address
// book. The fixed records carry the content that breaks careless readers;
// the bulk records give volume.
#ifndef QUILLORY_SAMPLE_CONTENT_H
#define QUILLORY_SAMPLE_CONTENT_H

#include "sample_backup.h"
#include "sample_typedstream.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace sample {

// Texts the fixed records carry; tests look for them in what the reader gives.
namespace text {
extern const char kQuotes[];        // both quote characters and a backslash
extern const char kScript[];        // a closing script tag
extern const char kEmoji[];         // astral-plane characters and a ZWJ sequence
extern const char kRightToLeft[];   // Arabic and Hebrew
extern const char kInvalidUtf8[];   // bytes that are not UTF-8
extern const char kInvalidUtf8Repaired[];  // the same with U+FFFD in place of each bad byte
extern const char kBodyOnly[];      // a message whose text is only in attributedBody
extern const char kWalOnly[];       // a message that lives only in the -wal
extern const char kAttachmentName[];  // the file of an attachment-only message
extern const char kMutableBody[];     // only in an attributedBody holding an NSMutableString
extern const char kReferencedBody[];  // only in an attributedBody naming NSString by reference
}  // namespace text

struct LabelledValue {
    std::string label;  // as stored: "_$!<Mobile>!$_", a custom label, or "" for none
    std::string value;
};

struct Person {
    std::string first, last, organization, note, nickname, job_title, department;
    bool has_birthday = false;
    int birth_year = 0, birth_month = 0, birth_day = 0;
    // The stored instant: seconds after UTC midnight of the day. Devices store
    // noon UTC (43200) or local midnight (-32400 for UTC+9).
    int birthday_offset = 43200;
    std::vector<LabelledValue> phones;
    std::vector<LabelledValue> emails;
    std::vector<LabelledValue> urls;
    // Street, city, state, ZIP, country; empty when the person has none.
    std::vector<std::string> address;
    LabelledValue instant_message;  // value is the user name; label is the service
    bool wal_only = false;
};

// A file sent with a message (iOS 6 and later), stored in MediaDomain.
struct SampleAttachment {
    enum class Content { kJpeg, kPng, kHeic, kCaf, kAmr, kM4a, kMov, kPdf };
    std::string name;       // transfer_name: what the user saw
    std::string guid;       // the row's guid, also the folder of the file
    std::string mime_type;  // empty: NULL in the database
    std::string uti;        // empty: NULL in the database
    Content content = Content::kJpeg;
    bool in_backup = true;  // false: the database names a file the backup lacks
};

struct SampleMessage {
    std::string text;           // what the text column holds
    bool text_null = false;     // the text column is NULL
    bool body_only = false;     // text only in attributedBody
    bool from_me = false;
    std::string attachment;     // file name of an attachment; the text is U+FFFC
    double date = 0;            // Unix seconds
    int sender = 0;             // index into the conversation's handles (received messages)
};

// What a message of the chat layout (iOS 6 and later) may have beside its text.
struct SampleMessageFeatures {
    std::vector<SampleAttachment> files;  // each marked by a U+FFFC at the start of the text
    BodyLayout body_layout = BodyLayout::kString;
    // A tapback (associated_message_type 2000-2005, its removal 3000-3005)
    // on the message at `tapback_target` of the conversation: a row, not a
    // message a reader should list.
    int tapback = 0;
    int tapback_target = -1;
    bool edited = false;  // date_edited set; the text is the final one (iOS 16 and later)
    bool unsent = false;  // date_retracted set and no text (iOS 16 and later)
};

struct SampleConversation {
    std::vector<std::string> handles;  // phone numbers or e-mail addresses
    std::string service = "iMessage";
    std::string country = "us";
    std::vector<SampleMessage> messages;
    bool wal_only = false;
    // By index into messages; most messages have none.
    std::map<size_t, SampleMessageFeatures> features;

    const SampleMessageFeatures& FeaturesOf(size_t message) const {
        static const SampleMessageFeatures kNone;
        auto found = features.find(message);
        return found == features.end() ? kNone : found->second;
    }
};

struct SampleCall {
    std::string address;
    std::string name;
    double date = 0;
    double duration = 0;
    bool outgoing = false;
    bool answered = true;
    // The other parties of a group FaceTime call, kept in ZHANDLE when the
    // call record has no address of its own (stores of iOS 12 and later).
    std::vector<std::string> participants;
    enum class Kind { kPhone, kFaceTimeAudio, kFaceTimeVideo } kind = Kind::kPhone;
    bool wal_only = false;
};

struct SampleContent {
    std::vector<Person> people;
    std::vector<SampleConversation> conversations;
    std::vector<SampleCall> calls;
    double base_date = 0;  // Unix seconds around which records are dated
};

SampleContent MakeContent(const SampleOptions& options);

// The conversation of sent files, tapbacks, edits, messages of one second
// and attributedBody layouts (iOS 6 and later).
void AddFeatureConversation(const SampleOptions& options, SampleContent* content);

}  // namespace sample

#endif

// What sms.db keeps beside a message's text: sent files (rows of attachment
// and their stored copies in MediaDomain), tapbacks, edits and unsending.
#ifndef QUILLORY_SAMPLE_MESSAGE_FEATURES_H
#define QUILLORY_SAMPLE_MESSAGE_FEATURES_H

#include "sample_content.h"
#include "sample_sqlite.h"
#include "sample_writers.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sample {

// The columns of edits and unsending, added on iOS 16 and later.
std::string EditSchema(int ios);

// The file's path under MediaDomain, and as the database names it.
std::string AttachmentRelativePath(const SampleAttachment& attachment);
std::string AttachmentDevicePath(const SampleAttachment& attachment, int ios);
// The stored bytes: real images, and audio, video and PDF files shaped as
// the device writes them.
std::string AttachmentBytes(const SampleAttachment& attachment);

// Stores the file of every attachment that is in the backup; runs after the
// database writers.
void WriteAttachmentFiles(WriterContext& context);

// Gives message rows of the chat layout their files, tapback links and
// edit marks once they are written.
class MessageFeatureRows {
public:
    MessageFeatureRows(SampleDb& db, int ios);
    ~MessageFeatureRows();

    // `guids` are those of the conversation's rows written so far, in order.
    void Add(std::int64_t row, const SampleMessageFeatures& features, std::int64_t date,
             const std::vector<std::string>& guids);

private:
    SampleDb& db_;
    int ios_;
    std::unique_ptr<SampleStatement> attachment_, join_, tapback_, edit_;
};

}  // namespace sample

#endif

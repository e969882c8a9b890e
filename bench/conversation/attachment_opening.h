// A short conversation with pictures, files, a missing file, a reaction and
// an edited message, for a screenshot of how the view shows attachments.
#ifndef QUILLORY_BENCH_CONVERSATION_ATTACHMENT_OPENING_H
#define QUILLORY_BENCH_CONVERSATION_ATTACHMENT_OPENING_H

#include "domain/kind_obj.h"

#include <memory>
#include <string>

// Its files are written into `folder`, which must exist.
std::unique_ptr<Sms> AttachmentConversation(const std::string& folder);

#endif

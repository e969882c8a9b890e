// Messages kept as they were read until their conversation's turn comes: the
// order of conversations needs every message's date first. A held message is
// a third of a MessageRecord's size: the few texts nearly every message
// repeats (its service, its country) are kept once, and the parts most
// messages lack (attachments, reactions) apart.
#ifndef QUILLORY_SERVICE_HELD_MESSAGES_H
#define QUILLORY_SERVICE_HELD_MESSAGES_H

#include "service/sms_reader.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace service {

class HeldMessages {
public:
    struct Extras {
        std::vector<AttachmentRecord> attachments;
        std::vector<ReactionRecord> reactions;
    };

    struct Held {
        double date;  // kUndated when the message has none
        std::int64_t row;
        std::string text;
        std::uint32_t service;  // indexes of the texts kept once
        std::uint32_t country;
        bool from_me;
        bool edited;
        bool unsent;
        bool recently_deleted;
        std::unique_ptr<Extras> extras;  // null when it has neither
    };

    Held Hold(MessageRecord&& message);
    // The message as it was read.
    MessageRecord Release(Held&& held) const;

private:
    std::uint32_t IndexOf(std::string&& text);

    std::vector<std::string> texts_;
    std::unordered_map<std::string, std::uint32_t> indexes_;
};

}  // namespace service

#endif

#include "service/held_messages.h"

#include "service/newest_first.h"

namespace service {

HeldMessages::Held HeldMessages::Hold(MessageRecord&& message) {
    Held held{DateOrUndated(message.unix_date),
              message.row,
              std::move(message.text),
              IndexOf(std::move(message.service)),
              IndexOf(std::move(message.country)),
              message.from_me,
              message.edited,
              message.unsent,
              message.recently_deleted,
              nullptr};
    if (!message.attachments.empty() || !message.reactions.empty())
        held.extras.reset(new Extras{std::move(message.attachments), std::move(message.reactions)});
    return held;
}

MessageRecord HeldMessages::Release(Held&& held) const {
    MessageRecord message;
    message.row = held.row;
    if (held.date != kUndated) message.unix_date = held.date;
    message.text = std::move(held.text);
    message.service = texts_[held.service];
    message.country = texts_[held.country];
    message.from_me = held.from_me;
    message.edited = held.edited;
    message.unsent = held.unsent;
    message.recently_deleted = held.recently_deleted;
    if (held.extras) {
        message.attachments = std::move(held.extras->attachments);
        message.reactions = std::move(held.extras->reactions);
    }
    return message;
}

std::uint32_t HeldMessages::IndexOf(std::string&& text) {
    const auto [found, added] = indexes_.emplace(std::move(text), static_cast<std::uint32_t>(texts_.size()));
    if (added) texts_.push_back(found->first);
    return found->second;
}

}  // namespace service

// What sms.db of iOS 16 and later keeps of the messages the user deleted:
// the message rows stay, tied to their chat by chat_recoverable_message_join
// instead of chat_message_join, with their parts in recoverable_message_part.
#ifndef QUILLORY_SAMPLE_RECOVERABLE_MESSAGES_H
#define QUILLORY_SAMPLE_RECOVERABLE_MESSAGES_H

#include "sample_backup.h"
#include "sample_sqlite.h"

namespace sample {

// Creates the two tables and adds deleted messages: two in the conversation
// with +14155550101 (one whose text is only in its parts) and one in a
// conversation that holds nothing else. Needs the chats of the fixed
// conversations already written.
void AddRecoverableMessages(SampleDb& db, double base_date, SampleSummary& summary);

}  // namespace sample

#endif

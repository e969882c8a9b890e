// Leaves a kind's records as the phone shows them: without what the user
// deleted (the records that carry the `deleted` key).
#ifndef QUILLORY_SERVICE_LIVE_RECORDS_H
#define QUILLORY_SERVICE_LIVE_RECORDS_H

#include <plist/plist.h>

namespace service {

// Removes from `records` (an array of record dictionaries, as GetKindData
// gives) every deleted record. A conversation keeps only its live messages
// and is removed when the deleted ones were all it had.
void KeepLiveRecords(plist_t records);

// The same for one record: removes a conversation's deleted messages, and
// answers false when the record is to go (deleted, or a conversation whose
// messages were all deleted).
bool KeepLiveRecord(plist_t record);

}  // namespace service

#endif

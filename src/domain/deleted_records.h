// What the pages and the export share about deleted records: the word that
// names how a record came back, and whether an item holds anything deleted
// (a conversation does when one of its messages was deleted).
#ifndef QUILLORY_DOMAIN_DELETED_RECORDS_H
#define QUILLORY_DOMAIN_DELETED_RECORDS_H

#include "domain/kind_obj.h"

#include <cstddef>

// The record value word of a mark ("Recently deleted", "Carved"); empty for
// a live record.
const char* DeletedMarkWord(DeletedMark mark);

// Whether the item is deleted, or is a conversation holding a deleted
// message: what the "Deleted only" filter keeps.
bool HoldsDeleted(const NkBase& record);

// How many items of the list HoldsDeleted keeps.
size_t CountHoldingDeleted(const RecordList& records);

// How many deleted records the list holds: each deleted message of a
// conversation counts, as each deleted item of the other kinds does.
size_t CountDeleted(const RecordList& records);

#endif

// Where a kind's carved records go among its live ones. Most kinds list
// them after the live records. A carved message belongs to a conversation
// the user still has when its chat, else its party, is that conversation's:
// it joins the live conversation, in date order among its messages, rather
// than making a second conversation with the same party.
#ifndef QUILLORY_DOMAIN_CARVED_RECORDS_H
#define QUILLORY_DOMAIN_CARVED_RECORDS_H

#include "domain/kind_obj.h"

// Moves the carved records of the kind `code` into `records` (its live
// records, and any carved before); `carved` is left empty. A carved
// conversation joins the one live conversation with the same parties; with
// none, or with several (the party's SMS and iMessage chats), which one it
// belongs to is not known and it stays a conversation of its own, as does
// the conversation whose parties were lost.
void AddCarvedRecords(int code, RecordList* carved, RecordList* records);

#endif

// The sentence that tells the user why a kind shows less than the backup
// held, in the current language: the grid's hint and quillory-cli's message.
#ifndef QUILLORY_DOMAIN_KIND_STATUS_TEXT_H
#define QUILLORY_DOMAIN_KIND_STATUS_TEXT_H

#include <wx/string.h>

// Whether a KindReadStatus means that the kind's database could not be read.
bool IsUnreadStatus(int status);

// "The database sms.db could not be read: it is damaged." for a damaged or
// not-understood kind; empty for any other status.
wxString KindStatusSentence(int status, const wxString& database);

#endif

// Every field of one record in full, labelled in the current language, for
// the window that shows a record whole: the fields of the kind's columns, then
// what no column holds (a contact's properties, a conversation's messages as
// one text).
#ifndef QUILLORY_WINDOW_CONTENT_RECORD_DETAILS_H
#define QUILLORY_WINDOW_CONTENT_RECORD_DETAILS_H

#include "domain/kind_obj.h"

#include <wx/string.h>

#include <vector>

struct RecordDetail {
    wxString label;
    wxString text;
};

// `record` is of the kind `code`; the photo kinds have none.
std::vector<RecordDetail> RecordDetails(int code, const NkBase& record);

#endif

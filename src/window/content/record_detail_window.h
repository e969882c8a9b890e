// One record read in full: every field with its label, in a window of its
// own that stays open beside the page, with a button that copies it all.
#ifndef QUILLORY_WINDOW_CONTENT_RECORD_DETAIL_WINDOW_H
#define QUILLORY_WINDOW_CONTENT_RECORD_DETAIL_WINDOW_H

#include "domain/kind_obj.h"
#include "window/content/vo_info_dialog.h"

class RecordDetailWindow : public VoInfoDialog {
public:
    enum { kCopyId = 1 };

    // Made shown; it destroys itself when closed. `record` is of the kind
    // `code` and is read only here.
    static RecordDetailWindow* Open(wxWindow* parent, int code, const NkBase& record);

private:
    RecordDetailWindow(wxWindow* parent, int code, const NkBase& record);
    void OnCopy(wxCommandEvent& event);
};

#endif

// The box shown while an encrypted backup is unlocked (its key takes
// seconds to derive): what is going on, and Cancel, which asks the unlock to
// stop. The box stays until the unlock has ended, cancelled or not, and
// repeats the request meanwhile: the service forgets a request made before
// the unlock's thread has begun, so that a late one never stops the next.
#ifndef QUILLORY_WINDOW_CONTENT_UNLOCK_BUSY_BOX_H
#define QUILLORY_WINDOW_CONTENT_UNLOCK_BUSY_BOX_H

#include <wx/dialog.h>
#include <wx/timer.h>

#include <functional>

class wxButton;

class UnlockBusyBox : public wxDialog {
public:
    // Shown at once, modeless, over `parent`.
    UnlockBusyBox(wxWindow* parent, std::function<void()> on_cancel);

    wxButton* cancel_button() const { return cancel_button_; }
    bool Destroy() override;

private:
    void RequestCancel();

    std::function<void()> on_cancel_;
    wxButton* cancel_button_ = nullptr;
    wxTimer repeat_;
};

#endif

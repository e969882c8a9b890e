// The conversation view of the kind page: the messages of one conversation as
// speech bubbles, one below the other, incoming on the left and outgoing on
// the right. A bubble is three theme images (top with the date, a middle piece
// repeated to the height of the wrapped text, bottom). The view scrolls
// vertically and paints only the bubbles in the area being repainted.
// Attachments sit below a message's text: pictures as thumbnails, loaded by
// a task of the page (the ones on screen first), other files as chips; a
// double click opens a copy of one with the system's default program.
// Edits, unsending and reactions are marked below them.
#ifndef QUILLORY_WINDOW_CONTENT_VO_KIND_MESSAGE_WINDOW_H
#define QUILLORY_WINDOW_CONTENT_VO_KIND_MESSAGE_WINDOW_H

#include "domain/attachment_copies.h"
#include "domain/kind_obj.h"
#include "domain/task_thread.h"

#include <wx/bitmap.h>
#include <wx/scrolwin.h>

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

struct BackupEntry;
class DrawnTextWrapper;
class wxDC;
class wxTextCtrl;

class VoKindMessageWindow : public wxScrolled<wxWindow> {
public:
    VoKindMessageWindow() = default;
    VoKindMessageWindow(wxWindow* parent, wxWindowID id, const wxPoint& position,
                        const wxSize& size);
    ~VoKindMessageWindow() override;

    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size);

    // Lays out every message of the conversation, or with `deleted_only` its
    // deleted ones alone (the page's "Deleted only" filter), and repaints.
    // The scroll position is kept.
    void ShowConversation(const Sms* conversation, bool deleted_only = false);
    // Forgets the conversation shown; nothing is drawn afterwards.
    void Clear();

    // The bubbles of the conversation shown, in message order, top to bottom.
    const std::vector<std::unique_ptr<MessageShow>>& GetShows() const { return shows_; }
    // The bubbles that meet the rows from top (included) to bottom (excluded)
    // of the unscrolled view, as the index range [first, second) of GetShows.
    std::pair<size_t, size_t> BubblesIn(int top, int bottom) const;
    // How wide a line of message text may be.
    int GetWrapWidth() const;
    // How far one line of the mouse wheel scrolls: a line of message text.
    int GetWheelLineStep() const;

    // Draws what lies in the rows top..bottom of the unscrolled view onto a
    // device context already prepared for the scroll position: the paint
    // handler's work, open to drawing the view into a bitmap.
    void PaintRows(wxDC& dc, int top, int bottom) const;

    void ScrollWindow(int dx, int dy, const wxRect* rect = nullptr) override;

    // Where attachments are read from, and how the view starts its
    // thumbnail task (in the page's task group, so that closing the page
    // waits for it). Without a starter no thumbnail is loaded.
    using TaskStarter = std::function<bool(void* job, TaskFunction run)>;
    void SetBackup(const BackupEntry* entry, TaskStarter start);
    // What opens a copied attachment: the system's default program by
    // default.
    using Launcher = std::function<void(const wxString& path)>;
    void SetLauncher(Launcher launch) { launch_ = std::move(launch); }

    // The attachment drawn at a point of the unscrolled view; null where
    // there is none.
    const AttachmentShow* AttachmentAt(const wxPoint& point) const;
    // Copies the attachment out of the backup into the program's private
    // temporary folder and opens the copy. False when the file is not in
    // the backup or cannot be copied.
    bool OpenAttachment(const MessageAttachment& attachment);
    // The thumbnail of the conversation's picture number `picture`; null
    // while it loads and when it could not be read (it is then a chip).
    const wxBitmap* Thumbnail(int picture) const;
    bool IsThumbnailFailed(int picture) const;
    int picture_count() const { return static_cast<int>(thumbnails_.size()); }
    // How many pictures have their thumbnail or are known unreadable.
    int pictures_done() const { return pictures_done_; }

private:
    void LayOut(const Message& message, DrawnTextWrapper& wrapper);
    // Below the text: the attachments, then the marks; returns their height.
    int LayOutAttachments(const Message& message, MessageShow& show, int top,
                          DrawnTextWrapper& wrapper);
    void PaintAttachments(wxDC& dc, const MessageShow& show, int top, int bottom) const;
    void RequestThumbnails();
    void OnThumbnails(wxThreadEvent& event);
    void OnDoubleClick(wxMouseEvent& event);
    void ForgetThumbnails();
    void PaintBubble(wxDC& dc, const MessageShow& show, int top, int bottom) const;
    void PaintCenter(wxDC& dc, const MessageShow& show, int top, int bottom) const;
    // The small "Deleted" at the right of a deleted message's date line.
    void PaintDeletedLabel(wxDC& dc, const MessageShow& show) const;
    void OnPaint(wxPaintEvent& event);
    void OnMouseWheel(wxMouseEvent& event);

    wxTextCtrl* wrap_ctrl_ = nullptr;
    std::vector<std::unique_ptr<MessageShow>> shows_;
    int bubble_left_ = 0;
    int next_top_ = 0;
    int gap_ = 0;
    int wheel_rotation_ = 0;  // of the notch under way
    std::unique_ptr<wxBitmap> incoming_bottom_;
    std::unique_ptr<wxBitmap> incoming_center_;
    std::unique_ptr<wxBitmap> incoming_top_;
    std::unique_ptr<wxBitmap> outgoing_bottom_;
    std::unique_ptr<wxBitmap> outgoing_center_;
    std::unique_ptr<wxBitmap> outgoing_top_;
    // The same pieces in the deleted tone, for the messages the user deleted.
    struct BubblePieces {
        wxBitmap top;
        wxBitmap center;
        wxBitmap bottom;
    };
    BubblePieces deleted_incoming_;
    BubblePieces deleted_outgoing_;

    const BackupEntry* entry_ = nullptr;
    TaskStarter start_task_;
    Launcher launch_;
    // Tells a thumbnail task whether its conversation is still the one shown.
    std::shared_ptr<std::atomic<int>> shown_generation_ = std::make_shared<std::atomic<int>>(0);
    std::vector<std::unique_ptr<wxBitmap>> thumbnails_;  // by picture number
    std::vector<bool> thumbnail_failed_;
    int pictures_done_ = 0;
    AttachmentCopies copies_;

    wxDECLARE_DYNAMIC_CLASS(VoKindMessageWindow);
    wxDECLARE_EVENT_TABLE();
};

#endif

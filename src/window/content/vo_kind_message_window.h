// The conversation view of the kind page: the messages of one conversation as
// speech bubbles, one below the other, incoming on the left and outgoing on
// the right. A bubble is three theme images (top with the date, a middle piece
// repeated to the height of the wrapped text, bottom). The view scrolls
// vertically and paints only the bubbles in the area being repainted.
#ifndef QUILLORY_WINDOW_CONTENT_VO_KIND_MESSAGE_WINDOW_H
#define QUILLORY_WINDOW_CONTENT_VO_KIND_MESSAGE_WINDOW_H

#include "domain/kind_obj.h"

#include <wx/bitmap.h>
#include <wx/scrolwin.h>

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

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

    // Lays out every message of the conversation and repaints. The scroll
    // position is kept.
    void ShowConversation(const Sms* conversation);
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

private:
    void LayOut(const Message& message, DrawnTextWrapper& wrapper);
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

    wxDECLARE_DYNAMIC_CLASS(VoKindMessageWindow);
    wxDECLARE_EVENT_TABLE();
};

#endif

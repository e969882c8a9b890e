#include "window/content/vo_kind_message_window.h"

#include "window/base/image_util.h"
#include "window/base/skin_assert.h"
#include "window/base/theme_colours.h"
#include "window/base/theme_images.h"
#include "domain/notification.h"
#include "window/content/drawn_text_wrapper.h"

#include <wx/dcclient.h>
#include <wx/intl.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstdint>

namespace {

constexpr int kIncomingLeft = 2;
constexpr int kOutgoingLeft = 120;
constexpr int kIncomingTextLeft = 22;
constexpr int kOutgoingTextLeft = 10;
constexpr int kGap = 20;
constexpr int kTextTop = 10;
constexpr int kLineSpacing = 6;
constexpr int kDateTop = 2;
// How far a deleted message's bubble moves towards the deleted colour.
constexpr double kDeletedTint = 0.6;
// Between a deleted message's date and its "Deleted".
constexpr int kDeletedLabelGap = 8;
// Room kept below the last bubble.
constexpr int kBottomMargin = 100;

// What a multi-line text control keeps of its width for text, measured on
// GTK 3: the text view sits in a 1 pixel frame on each side, has no margins,
// and keeps 1 pixel at the end of every line for the cursor; the overlay
// scroll bar takes no room. A 180 pixel control lays text out 177 wide.
constexpr int kTextControlChrome = 3;

// A theme image, or an invalid bitmap standing in for a missing one, so that
// the check after loading can name the image.
std::unique_ptr<wxBitmap> LoadBubbleImage(const char* name) {
    std::unique_ptr<wxBitmap> image = ImageUtil::LoadThemeBitmap(name);
    return image ? std::move(image) : std::make_unique<wxBitmap>();
}

}  // namespace

wxIMPLEMENT_DYNAMIC_CLASS(VoKindMessageWindow, wxWindow);

wxBEGIN_EVENT_TABLE(VoKindMessageWindow, wxWindow)
    EVT_PAINT(VoKindMessageWindow::OnPaint)
    EVT_MOUSEWHEEL(VoKindMessageWindow::OnMouseWheel)
    EVT_LEFT_DCLICK(VoKindMessageWindow::OnDoubleClick)
    EVT_THREAD(kNotifyAttachmentThumbnails, VoKindMessageWindow::OnThumbnails)
wxEND_EVENT_TABLE()

VoKindMessageWindow::VoKindMessageWindow(wxWindow* parent, wxWindowID id,
                                         const wxPoint& position, const wxSize& size) {
    Create(parent, id, position, size);
}

VoKindMessageWindow::~VoKindMessageWindow() = default;

bool VoKindMessageWindow::Create(wxWindow* parent, wxWindowID id, const wxPoint& position,
                                 const wxSize& size) {
    if (!wxScrolled<wxWindow>::Create(parent, id, position, size, wxVSCROLL | wxHSCROLL,
                                      wxPanelNameStr))
        return false;
    SetScrollRate(1, 1);
    SetVirtualSize(400, 800);
    SetBackgroundColour(*wxWHITE);
    ShowScrollbars(wxSHOW_SB_NEVER, wxSHOW_SB_DEFAULT);

    incoming_bottom_ = LoadBubbleImage(theme_image::kIncomingBottom);
    incoming_center_ = LoadBubbleImage(theme_image::kIncomingCenter);
    incoming_top_ = LoadBubbleImage(theme_image::kIncomingTop);
    outgoing_bottom_ = LoadBubbleImage(theme_image::kOutgoingBottom);
    outgoing_center_ = LoadBubbleImage(theme_image::kOutgoingCenter);
    outgoing_top_ = LoadBubbleImage(theme_image::kOutgoingTop);
    VO_SKIN_ASSERT(incoming_bottom_->IsOk());
    VO_SKIN_ASSERT(incoming_center_->IsOk());
    VO_SKIN_ASSERT(incoming_top_->IsOk());
    VO_SKIN_ASSERT(outgoing_bottom_->IsOk());
    VO_SKIN_ASSERT(outgoing_center_->IsOk());
    VO_SKIN_ASSERT(outgoing_top_->IsOk());
    const wxColour& tint = theme_colour::kDeletedBubble;
    deleted_incoming_ = {ImageUtil::TintedBitmap(*incoming_top_, tint, kDeletedTint),
                         ImageUtil::TintedBitmap(*incoming_center_, tint, kDeletedTint),
                         ImageUtil::TintedBitmap(*incoming_bottom_, tint, kDeletedTint)};
    deleted_outgoing_ = {ImageUtil::TintedBitmap(*outgoing_top_, tint, kDeletedTint),
                         ImageUtil::TintedBitmap(*outgoing_center_, tint, kDeletedTint),
                         ImageUtil::TintedBitmap(*outgoing_bottom_, tint, kDeletedTint)};

    gap_ = kGap;
    next_top_ = gap_;

    // Never shown: its width is the width message texts wrap at.
    wrap_ctrl_ = new wxTextCtrl(this, wxID_ANY, "..", wxPoint(180, 10), wxSize(180, 70),
                                wxTE_MULTILINE);
    wrap_ctrl_->Hide();
    return true;
}

int VoKindMessageWindow::GetWrapWidth() const {
    return wrap_ctrl_->GetSize().GetWidth() - kTextControlChrome;
}

int VoKindMessageWindow::GetWheelLineStep() const { return GetCharHeight() + kLineSpacing; }

void VoKindMessageWindow::OnMouseWheel(wxMouseEvent& event) {
    // The scroll unit is one pixel, so that a bubble can sit anywhere; left
    // to the toolkit a notch would move by its three units, three pixels.
    // A notch moves by lines of message text instead.
    if (event.GetWheelAxis() != wxMOUSE_WHEEL_VERTICAL || event.GetWheelDelta() <= 0) {
        event.Skip();
        return;
    }
    // Fine-grained wheels and touchpads send parts of a notch: they add up.
    wheel_rotation_ += event.GetWheelRotation();
    const int notches = wheel_rotation_ / event.GetWheelDelta();
    wheel_rotation_ -= notches * event.GetWheelDelta();
    if (notches == 0) return;
    const int step = event.IsPageScroll() ? GetClientSize().GetHeight()
                                          : std::max(1, event.GetLinesPerAction()) *
                                                GetWheelLineStep();
    // Rotation away from the user scrolls up, towards the older messages.
    Scroll(-1, std::max(0, GetViewStart().y - notches * step));
}

void VoKindMessageWindow::ShowConversation(const Sms* conversation, bool deleted_only) {
    NK_CHECK_SOUND(conversation);
    shows_.clear();
    ForgetThumbnails();
    next_top_ = gap_;
    int total = 0;

    wxClientDC dc(this);
    dc.SetFont(GetFont());
    DrawnTextWrapper wrapper(dc, GetWrapWidth());
    shows_.reserve(conversation->messages.size());
    for (const std::unique_ptr<Message>& message : conversation->messages) {
        if (deleted_only && !message->IsDeleted()) continue;
        LayOut(*message, wrapper);
        const MessageShow& show = *shows_.back();
        total += show.bottom_top + show.bottom_image->GetHeight() - show.top + gap_;
    }

    SetVirtualSize(400, total + kBottomMargin);
    Refresh(true);
    RequestThumbnails();
}

void VoKindMessageWindow::LayOut(const Message& message, DrawnTextWrapper& wrapper) {
    shows_.push_back(std::make_unique<MessageShow>());
    MessageShow& show = *shows_.back();
    // The record's low 32 bits, as the layout keeps them; a type whose low
    // bits are all 0 is still a sent message.
    show.outgoing = static_cast<int>(static_cast<std::uint32_t>(message.type));
    if (show.outgoing == 0 && message.type != 0) show.outgoing = 1;
    if (show.outgoing != 0) {
        bubble_left_ = kOutgoingLeft;
        show.text_left = kOutgoingTextLeft;
        show.top_image = outgoing_top_.get();
        show.center_image = outgoing_center_.get();
        show.bottom_image = outgoing_bottom_.get();
    } else {
        bubble_left_ = kIncomingLeft;
        show.text_left = kIncomingTextLeft;
        show.top_image = incoming_top_.get();
        show.center_image = incoming_center_.get();
        show.bottom_image = incoming_bottom_.get();
    }
    show.deleted = message.deleted;
    if (message.IsDeleted()) {
        const BubblePieces& pieces = show.outgoing != 0 ? deleted_outgoing_ : deleted_incoming_;
        show.top_image = &pieces.top;
        show.center_image = &pieces.center;
        show.bottom_image = &pieces.bottom;
    }
    show.date = message.date;
    show.left = bubble_left_;
    show.top = next_top_;
    show.center_left = show.left;
    show.center_top = show.top + show.top_image->GetHeight();
    show.line_spacing = kLineSpacing;
    show.text_top = kTextTop;

    WrappedText wrapped = wrapper.Wrap(message.text);
    show.line_height = wrapped.line_height;
    // A picture sent alone has no empty line of text above it.
    if (!message.text.empty() || message.attachments.empty()) show.lines.swap(wrapped.lines);

    const int line_count = static_cast<int>(show.lines.size());
    show.center_height = show.text_top + line_count * (show.line_height + show.line_spacing);
    show.center_height +=
        LayOutAttachments(message, show, show.center_top + show.center_height, wrapper);
    show.bottom_left = show.left;
    show.bottom_top = show.center_top + show.center_height;
    next_top_ = show.bottom_top + show.bottom_image->GetHeight() + gap_;
}

void VoKindMessageWindow::Clear() {
    shows_.clear();
    ForgetThumbnails();
    next_top_ = gap_;
    SetVirtualSize(400, 800);
    Refresh(true);
}

std::pair<size_t, size_t> VoKindMessageWindow::BubblesIn(int top, int bottom) const {
    // Bubbles are laid out one below the other, so both their tops and their
    // ends grow with the index: two binary searches find the range.
    const auto first = std::partition_point(
        shows_.begin(), shows_.end(), [top](const std::unique_ptr<MessageShow>& show) {
            return show->bottom_top + show->bottom_image->GetHeight() <= top;
        });
    const auto last = std::partition_point(
        first, shows_.end(),
        [bottom](const std::unique_ptr<MessageShow>& show) { return show->top < bottom; });
    return {static_cast<size_t>(first - shows_.begin()), static_cast<size_t>(last - shows_.begin())};
}

void VoKindMessageWindow::ScrollWindow(int, int, const wxRect*) {
    // Scrolling repaints instead of moving the pixels: wx 3.2 on GTK moves
    // every child along with them, the hidden text control too, which GTK
    // answers with a critical warning on each scroll.
    Refresh(false);
}

void VoKindMessageWindow::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    DoPrepareDC(dc);
    const wxRect update = GetUpdateClientRect();
    const wxPoint start = CalcUnscrolledPosition(update.GetTopLeft());
    PaintRows(dc, start.y, start.y + update.GetHeight());
}

void VoKindMessageWindow::PaintRows(wxDC& dc, int top, int bottom) const {
    dc.SetFont(GetFont());
    dc.SetTextForeground(GetForegroundColour());
    const std::pair<size_t, size_t> range = BubblesIn(top, bottom);
    for (size_t i = range.first; i < range.second; ++i) PaintBubble(dc, *shows_[i], top, bottom);
}

namespace {

// The indexes [first, last) of the items of a column that meet the rows
// top..bottom: item k starts at row start + k * step and is at most step tall.
std::pair<int, int> ItemsIn(int start, int step, int count, int top, int bottom) {
    const int first = std::max(0, (top - start) / step);
    const int last = bottom <= start ? 0 : std::min(count, (bottom - start - 1) / step + 1);
    return {first, std::max(first, last)};
}

}  // namespace

void VoKindMessageWindow::PaintBubble(wxDC& dc, const MessageShow& show, int top,
                                      int bottom) const {
    dc.DrawBitmap(*show.top_image, show.left, show.top, true);
    dc.DrawText(show.date, show.left + show.text_left, show.top + kDateTop);
    if (show.IsDeleted()) PaintDeletedLabel(dc, show);
    PaintCenter(dc, show, top, bottom);

    // A long message has thousands of lines: draw only those in the rows.
    const int step = show.line_height + show.line_spacing;
    const int first_top = show.center_top + show.text_top;
    const std::pair<int, int> lines =
        ItemsIn(first_top, step, static_cast<int>(show.lines.size()), top, bottom);
    for (int k = lines.first; k < lines.second; ++k) {
        dc.DrawText(show.lines[k], show.center_left + show.text_left, first_top + k * step);
    }
    PaintAttachments(dc, show, top, bottom);

    dc.DrawBitmap(*show.bottom_image, show.bottom_left, show.bottom_top, false);
}

void VoKindMessageWindow::PaintDeletedLabel(wxDC& dc, const MessageShow& show) const {
    const wxFont date_font = dc.GetFont();
    const wxColour date_colour = dc.GetTextForeground();
    const int date_end = show.left + show.text_left + dc.GetTextExtent(show.date).x;
    const int date_height = dc.GetCharHeight();
    wxFont small = date_font.Smaller();
    small.SetWeight(wxFONTWEIGHT_BOLD);
    dc.SetFont(small);
    dc.SetTextForeground(theme_colour::kDeletedMark);
    // The smaller text ends level with the date.
    dc.DrawText(_("Deleted"), date_end + kDeletedLabelGap, show.top + kDateTop + date_height - dc.GetCharHeight());
    dc.SetFont(date_font);
    dc.SetTextForeground(date_colour);
}

void VoKindMessageWindow::PaintCenter(wxDC& dc, const MessageShow& show, int top,
                                      int bottom) const {
    const wxBitmap& tile = *show.center_image;
    const int tile_height = tile.GetHeight();
    const int whole = show.center_height / tile_height;
    const int rest = show.center_height % tile_height;
    const std::pair<int, int> tiles = ItemsIn(show.center_top, tile_height, whole, top, bottom);
    for (int k = tiles.first; k < tiles.second; ++k) {
        dc.DrawBitmap(tile, show.center_left, show.center_top + k * tile_height, true);
    }
    const int rest_top = show.center_top + whole * tile_height;
    if (rest != 0 && rest_top < bottom && rest_top + rest > top) {
        dc.DrawBitmap(ImageUtil::CropBitmap(tile, 0, 0, tile.GetWidth(), rest), show.center_left,
                      rest_top, true);
    }
}

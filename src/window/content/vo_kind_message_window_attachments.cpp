// The attachments and marks of the conversation view: their layout below a
// message's text, their painting, the thumbnail task and opening a file.
#include "window/content/vo_kind_message_window.h"

#include "domain/attachment_kind.h"
#include "domain/attachment_thumbnails.h"
#include "domain/message_marks.h"
#include "window/base/theme_colours.h"
#include "window/content/attachment_chip.h"
#include "window/content/drawn_text_wrapper.h"

#include <wx/dc.h>
#include <wx/mimetype.h>
#include <wx/translation.h>
#include <wx/utils.h>

#include <algorithm>

namespace {

// Each attachment takes its own row: the next one starts its height plus this many pixels further
// down, so the spacing also follows the last attachment.
constexpr int kAttachmentSpacing = 6;
const wxColour kMarksColour(102, 112, 133);

// The width used for hit testing: an item that got a picture number is tested over the thumbnail
// box, any other over the chip.
int WidthOf(const AttachmentShow& item) {
    return item.picture >= 0 ? AttachmentThumbnails::kBoxWidth : AttachmentChip::kWidth;
}

// Only an image whose file is present gets the thumbnail box's height; a missing image and every
// other kind get the chip's height. The height is fixed at layout, so a thumbnail that arrives
// later moves nothing.
int HeightOf(AttachmentKind kind, bool missing) {
    return kind == AttachmentKind::kImage && !missing ? AttachmentThumbnails::kBoxHeight
                                                       : AttachmentChip::kHeight;
}

// Marks are translated through the catalogue. The empty result is what tells LayOutAttachments to
// leave out the marks block.
wxString MarksOf(const Message& message) {
    // Most messages have none: no line to build.
    if (!message.edited && !message.unsent && message.reactions.empty()) return wxString();
    return MessageMarksLine(message, [](const char* english) {
        return wxGetTranslation(wxString::FromUTF8(english));
    });
}

}  // namespace

void VoKindMessageWindow::SetBackup(const BackupEntry* entry, TaskStarter start) {
    entry_ = entry;
    start_task_ = std::move(start);
}

// Stacks the items from `top` down and gives each present image the next picture number. The
// number is also the index of an empty slot in thumbnails_ and of a false flag in
// thumbnail_failed_. Numbering runs across all messages laid out, so the third picture of the
// conversation is number 2.
int VoKindMessageWindow::LayOutAttachments(const Message& message, MessageShow& show, int top,
                                           DrawnTextWrapper& wrapper) {
    int height = 0;
    for (const MessageAttachment& attachment : message.attachments) {
        AttachmentShow item;
        item.attachment = &attachment;
        const AttachmentKind kind = AttachmentKindOf(attachment.mime_type, attachment.file_name);
        const bool missing = AttachmentChip::IsMissing(attachment);
        item.kind = static_cast<int>(kind);
        item.top = top + height;
        item.height = HeightOf(kind, missing);
        if (kind == AttachmentKind::kImage && !missing) {
            // The current size is the next free slot: with two pictures laid out before, this one
            // becomes 2 and the vectors grow to 3.
            item.picture = static_cast<int>(thumbnails_.size());
            thumbnails_.emplace_back();
            thumbnail_failed_.push_back(false);
        }
        height += item.height + kAttachmentSpacing;
        show.attachments.push_back(item);
    }
    const wxString marks = MarksOf(message);
    if (!marks.empty()) {
        // Many reactions make a line wider than the bubble.
        WrappedText wrapped = wrapper.Wrap(marks);
        show.marks.swap(wrapped.lines);
        show.marks_top = top + height;
        // The marks block is one step per wrapped line: 2 lines with line_height 16 and
        // line_spacing 4 add 40.
        height += static_cast<int>(show.marks.size()) * (show.line_height + show.line_spacing);
    }
    return height;
}

// Paints only the items that meet the rows [top, bottom). A picture that has not failed is its
// thumbnail, or a rounded box of the same size while it loads. A failed picture and any other file
// are drawn as a chip.
void VoKindMessageWindow::PaintAttachments(wxDC& dc, const MessageShow& show, int top,
                                           int bottom) const {
    const int left = show.center_left + show.text_left;
    for (const AttachmentShow& item : show.attachments) {
        // Skipped when wholly below the rows being painted, or ending at or above their top.
        if (item.top >= bottom || item.top + item.height <= top) continue;
        const auto kind = static_cast<AttachmentKind>(item.kind);
        if (item.picture >= 0 && !IsThumbnailFailed(item.picture)) {
            if (const wxBitmap* thumbnail = Thumbnail(item.picture)) {
                dc.DrawBitmap(*thumbnail, left, item.top, true);
            } else {
                // Loading: the picture's place, so nothing moves when it comes.
                const wxDCPenChanger no_pen(dc, *wxTRANSPARENT_PEN);
                const wxDCBrushChanger fill(dc, wxBrush(theme_colour::kPictureLoading));
                dc.DrawRoundedRectangle(left, item.top, AttachmentThumbnails::kBoxWidth,
                                        AttachmentThumbnails::kBoxHeight, 6);
            }
            continue;
        }
        AttachmentChip::Draw(dc, wxRect(left, item.top, AttachmentChip::kWidth, AttachmentChip::kHeight),
                             kind, *item.attachment);
    }
    const int step = show.line_height + show.line_spacing;
    // The marks are drawn whole, and only when their block meets the rows being painted.
    const int marks_end = show.marks_top + static_cast<int>(show.marks.size()) * step;
    if (!show.marks.IsEmpty() && show.marks_top < bottom && marks_end > top) {
        const wxDCTextColourChanger marks_colour(dc, kMarksColour);
        for (size_t k = 0; k < show.marks.size(); ++k)
            dc.DrawText(show.marks[k], left, show.marks_top + static_cast<int>(k) * step);
    }
}

// Narrows the search to the bubbles meeting the one row under the point, then tests each item's
// rectangle. The pointer points into shows_, so it is only good until the next layout.
const AttachmentShow* VoKindMessageWindow::AttachmentAt(const wxPoint& point) const {
    const std::pair<size_t, size_t> range = BubblesIn(point.y, point.y + 1);
    for (size_t i = range.first; i < range.second; ++i) {
        const MessageShow& show = *shows_[i];
        const int left = show.center_left + show.text_left;
        for (const AttachmentShow& item : show.attachments) {
            if (point.y >= item.top && point.y < item.top + item.height && point.x >= left &&
                point.x < left + WidthOf(item))
                return &item;
        }
    }
    return nullptr;
}

// The copy's path is empty when the file is not in the backup or cannot be copied.
bool VoKindMessageWindow::OpenAttachment(const MessageAttachment& attachment) {
    // Never the stored file itself: a program could change what the backup holds.
    const wxString copy = copies_.Copy(entry_, attachment.path, attachment.file_name);
    if (copy.empty()) return false;
    // A launcher set with SetLauncher takes the place of the system's default program.
    if (launch_)
        launch_(copy);
    else
        wxLaunchDefaultApplication(copy);
    return true;
}

// Clicks that miss every attachment are skipped on to other handlers. A failed open only rings the
// bell.
void VoKindMessageWindow::OnDoubleClick(wxMouseEvent& event) {
    const AttachmentShow* item = AttachmentAt(CalcUnscrolledPosition(event.GetPosition()));
    if (!item || !item->attachment) {
        event.Skip();
        return;
    }
    if (!OpenAttachment(*item->attachment)) wxBell();
}

// Out-of-range numbers give null rather than touching the vector.
const wxBitmap* VoKindMessageWindow::Thumbnail(int picture) const {
    if (picture < 0 || picture >= picture_count()) return nullptr;
    return thumbnails_[static_cast<size_t>(picture)].get();
}

bool VoKindMessageWindow::IsThumbnailFailed(int picture) const {
    return picture >= 0 && picture < picture_count() && thumbnail_failed_[static_cast<size_t>(picture)];
}

// A running task compares its saved generation with this counter, so the increment makes its late
// results be dropped in OnThumbnails.
void VoKindMessageWindow::ForgetThumbnails() {
    ++*shown_generation_;  // a task still loading for the conversation before stops
    thumbnails_.clear();
    thumbnail_failed_.clear();
    pictures_done_ = 0;
}

// Builds one job for every picture of the conversation. The job keeps the current generation and
// shares the counter, so the task can tell when it has gone stale. The job is handed over raw and
// freed here only when the starter refuses it. Example: with 10 bubbles and bubble 4 the first on
// screen, the order is 4..9, then 0..3.
void VoKindMessageWindow::RequestThumbnails() {
    if (thumbnails_.empty() || !start_task_) return;
    auto job = std::make_unique<AttachmentThumbnailJob>();
    job->entry = entry_;
    job->target = GetEventHandler();
    job->generation = *shown_generation_;
    job->shown = shown_generation_;
    job->requests.reserve(thumbnails_.size());
    // The pictures on screen first, then those below them, then those above.
    const int view_top = CalcUnscrolledPosition(wxPoint(0, 0)).y;
    const int view_bottom = view_top + GetClientSize().GetHeight();
    const size_t first = BubblesIn(view_top, view_bottom).first;
    auto add = [&job](const MessageShow& show) {
        for (const AttachmentShow& item : show.attachments) {
            if (item.picture < 0) continue;
            job->requests.push_back({static_cast<size_t>(item.picture), item.attachment->path,
                                     item.attachment->file_name});
        }
    };
    for (size_t i = first; i < shows_.size(); ++i) add(*shows_[i]);
    for (size_t i = 0; i < first; ++i) add(*shows_[i]);
    AttachmentThumbnailJob* started = job.release();
    if (!start_task_(started, &AttachmentThumbnails::Load)) delete started;
}

// A batch of an older generation is ignored whole. Every image counts once towards pictures_done_,
// read or unreadable. The view is repainted without erasing it.
void VoKindMessageWindow::OnThumbnails(wxThreadEvent& event) {
    const auto batch = event.GetPayload<std::shared_ptr<AttachmentThumbnailBatch>>();
    if (!batch || batch->generation != *shown_generation_) return;  // an earlier conversation's
    for (auto& [picture, image] : batch->images) {
        // Guards against numbers beyond the vectors.
        if (picture >= thumbnails_.size()) continue;
        // Bitmaps are made here, on the GUI thread, from the task's images.
        if (image.IsOk())
            thumbnails_[picture] = std::make_unique<wxBitmap>(image);
        else
            thumbnail_failed_[picture] = true;
        ++pictures_done_;
    }
    Refresh(false);
}

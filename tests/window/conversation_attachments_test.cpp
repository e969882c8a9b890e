// The attachments and marks of the conversation view: pictures as thumbnails
// loaded on a worker thread (the ones on screen first), other files and
// missing ones as chips, marks below them, and opening a copy of a file.
#include "window/content/vo_kind_message_window.h"

#include "domain/attachment_thumbnails.h"
#include "domain/task_group.h"

#include "../support/event_pump.h"
#include "../support/temp_dir.h"
#include "conversation_render.h"
#include "gui_test_helpers.h"
#include "sample_media.h"

#include <gtest/gtest.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// One attachment for a test message. The name and MIME type go straight into the
// MessageAttachment, and a non-empty content is written to the temporary backup so the attachment
// gets a path and a size.
struct File {
    const char* name;
    const char* mime_type;
    std::string content;  // empty: not in the backup
};

// Draws a sample photo of the given size and encodes it as JPEG. The tests pass a different seed
// for each message.
std::string Jpeg(int width, int height, int seed) {
    return sample::EncodeJpeg(sample::DrawPhoto(width, height, static_cast<std::uint64_t>(seed)));
}

// Reads the whole file byte for byte. If the file cannot be opened, the stream yields no
// characters and the result is an empty string.
std::string ReadFile(const wxString& path) {
    std::ifstream in(path.utf8_string(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Each test gets a fresh frame and view. Thumbnail jobs started by the view run in tasks_, so they
// really run on a worker unless a test replaces the starter.
class ConversationAttachmentsTest : public testing::Test {
protected:
    void SetUp() override {
        frame_ = new wxFrame(nullptr, wxID_ANY, "conversation", wxDefaultPosition, wxSize(500, 460));
        view_ = new VoKindMessageWindow(frame_, wxID_ANY, wxPoint(0, 0), wxSize(462, 420));
        // The second argument is how the view starts a thumbnail job. Forwarding it to the
        // fixture's TaskGroup makes the loading real, and tests that want to hold or inspect jobs
        // call SetBackup again with their own starter.
        view_->SetBackup(nullptr, [this](void* job, TaskFunction run) { return tasks_.Start(job, run); });
    }
    void TearDown() override {
        // The tasks are stopped and awaited before the frame is destroyed, so no worker is still
        // loading thumbnails for the view when it goes away.
        tasks_.StopAndWait();
        frame_->Destroy();
    }

    // Builds a message with a fixed date and appends it to conversation_. The returned reference
    // stays valid after later calls because each message is held through its own pointer.
    Message& AddMessage(const char* text, const std::vector<File>& files, std::uint64_t type = 0) {
        auto message = std::make_unique<Message>();
        message->text = wxString::FromUTF8(text);
        message->type = type;
        message->date = "2023-04-05 10:00:00";
        for (const File& file : files) {
            MessageAttachment attachment;
            attachment.file_name = file.name;
            attachment.mime_type = file.mime_type;
            if (!file.content.empty()) {
                // Stored files are named by a running counter: the first file with content is
                // written as "1", the next as "2". A file without content uses no number, so names
                // never collide.
                attachment.path = wxString::FromUTF8(backup_.Write(std::to_string(++stored_), file.content));
                attachment.size = file.content.size();
            }
            message->attachments.push_back(attachment);
        }
        conversation_.messages.push_back(std::move(message));
        return *conversation_.messages.back();
    }

    // Pumps events until every picture slot reports done, and returns PumpEventsUntil's result so
    // a test can assert the wait finished.
    bool WaitForThumbnails() {
        return PumpEventsUntil([this] { return view_->pictures_done() == view_->picture_count(); });
    }

    wxImage Render(int top, int height) { return RenderConversationRows(*view_, top, height); }

    TempDir backup_;
    int stored_ = 0;
    Sms conversation_;
    TaskGroup tasks_;
    wxFrame* frame_ = nullptr;
    VoKindMessageWindow* view_ = nullptr;
};

// The first message carries text, one decodable JPEG, a voice file, a HEIC with no content and a
// PDF, so only the JPEG becomes a picture. The second message's PNG becomes picture 1, which shows
// that picture slots are numbered across the whole conversation rather than within each message.
TEST_F(ConversationAttachmentsTest, PicturesAndChipsFollowTheTextAndMarksFollowThem) {
    Message& message = AddMessage("look", {{"IMG_0001.JPG", "image/jpeg", Jpeg(400, 300, 1)},
                                           {"Audio Message.caf", "audio/x-caf", "caff"},
                                           {"IMG_0002.HEIC", "image/heic", ""},
                                           {"Invoice.pdf", "application/pdf", "%PDF-1.4"}});
    message.edited = true;
    message.reactions.push_back({"Ann", "loved", 0});
    AddMessage("", {{"IMG_0003.PNG", "image/png", sample::EncodePng(sample::DrawPhoto(50, 40, 2))}}, 1);
    view_->ShowConversation(&conversation_);

    const auto& shows = view_->GetShows();
    ASSERT_EQ(shows.size(), 2u);
    const MessageShow& first = *shows[0];
    ASSERT_EQ(first.lines.size(), 1u);
    ASSERT_EQ(first.attachments.size(), 4u);
    // With one text line, the text ends one line height plus one line spacing below the text's
    // top, and the picture must start exactly there.
    const int text_end = first.center_top + first.text_top + first.line_height + first.line_spacing;
    EXPECT_EQ(first.attachments[0].top, text_end);
    EXPECT_EQ(first.attachments[0].picture, 0);
    EXPECT_EQ(first.attachments[0].height, AttachmentThumbnails::kBoxHeight);
    // A voice message, a missing picture and a PDF are chips.
    for (size_t i = 1; i < 4; ++i) {
        // Slot -1 marks a chip, that is, an attachment with no picture slot.
        EXPECT_EQ(first.attachments[i].picture, -1) << i;
        // Each chip starts strictly below the end of the attachment above it, so consecutive
        // attachments never touch.
        EXPECT_GT(first.attachments[i].top, first.attachments[i - 1].top + first.attachments[i - 1].height);
    }
    ASSERT_EQ(first.marks.size(), 1u);
    EXPECT_EQ(first.marks[0], wxString::FromUTF8("Edited · ♥ Ann"));
    EXPECT_GT(first.marks_top, first.attachments[3].top + first.attachments[3].height);
    // The marks line must end at or above the bubble's bottom piece.
    EXPECT_LE(first.marks_top + first.line_height, first.bottom_top);

    // A picture sent alone has no empty line above it.
    const MessageShow& second = *shows[1];
    EXPECT_TRUE(second.lines.empty());
    ASSERT_EQ(second.attachments.size(), 1u);
    EXPECT_EQ(second.attachments[0].picture, 1);
    // With no lines, the picture takes the place where the first text line would start.
    EXPECT_EQ(second.attachments[0].top, second.center_top + second.text_top);
    EXPECT_EQ(view_->picture_count(), 2);
}

// Three pictures go through the real task. A large JPEG is scaled to the thumbnail box, a file
// that fails to decode is marked failed and gets no bitmap, and a 50×40 PNG keeps its size.
TEST_F(ConversationAttachmentsTest, ThumbnailsArriveFromTheTaskAndAreDrawnInTheirBubble) {
    AddMessage("", {{"IMG_0001.JPG", "image/jpeg", Jpeg(800, 600, 3)},
                    {"broken.jpg", "image/jpeg", "\xFF\xD8\xFF not a picture"},
                    {"tiny.png", "image/png", sample::EncodePng(sample::DrawPhoto(50, 40, 4))}});
    view_->ShowConversation(&conversation_);
    ASSERT_TRUE(WaitForThumbnails());

    ASSERT_NE(view_->Thumbnail(0), nullptr);
    EXPECT_EQ(view_->Thumbnail(0)->GetSize(), wxSize(AttachmentThumbnails::kBoxWidth, AttachmentThumbnails::kBoxHeight));
    EXPECT_EQ(view_->Thumbnail(1), nullptr);
    EXPECT_TRUE(view_->IsThumbnailFailed(1));  // drawn as a chip instead
    ASSERT_NE(view_->Thumbnail(2), nullptr);
    EXPECT_EQ(view_->Thumbnail(2)->GetSize(), wxSize(50, 40));  // never enlarged

    // The picture's pixels are on screen where its place was.
    const AttachmentShow& picture = view_->GetShows()[0]->attachments[0];
    const MessageShow& show = *view_->GetShows()[0];
    const wxImage painted = Render(0, 420);
    const wxImage thumbnail = view_->Thumbnail(0)->ConvertToImage();
    const int x = show.center_left + show.text_left;
    int same = 0;
    // Samples a grid of 5 rows (dy = 10, 30, 50, 70, 90) by 7 columns (dx = 10 to 130). It
    // compares red and green of the painted view, offset to the picture's place, with the same
    // pixel of the thumbnail.
    for (int dy = 10; dy < 110; dy += 20) {
        for (int dx = 10; dx < 150; dx += 20) {
            const bool equal = painted.GetRed(x + dx, picture.top + dy) == thumbnail.GetRed(dx, dy) &&
                               painted.GetGreen(x + dx, picture.top + dy) == thumbnail.GetGreen(dx, dy);
            same += equal ? 1 : 0;
        }
    }
    // All 35 sample points must match.
    EXPECT_EQ(same, 5 * 7);
}

TEST_F(ConversationAttachmentsTest, ThePicturesOnScreenAreAskedForFirst) {
    // Twelve messages with one picture each give picture slots 0 to 11, one per message.
    for (int i = 0; i < 12; ++i) AddMessage("", {{"IMG.JPG", "image/jpeg", Jpeg(64, 48, i)}});
    std::vector<size_t> order;
    view_->SetBackup(nullptr, [&order](void* job, TaskFunction) {
        // The job is deleted here and its task never runs, so this starter only records the order
        // in which the slots are requested.
        std::unique_ptr<AttachmentThumbnailJob> held(static_cast<AttachmentThumbnailJob*>(job));
        for (const auto& request : held->requests) order.push_back(request.slot);
        return true;
    });
    view_->ShowConversation(&conversation_);
    // Scrolled to the middle, the same conversation shown again.
    const MessageShow& middle = *view_->GetShows()[6];
    // Scrolls so that message 6 is at the top of the view.
    view_->Scroll(0, middle.top);
    // The requests from the first show are dropped, so only those made after scrolling are
    // checked.
    order.clear();
    view_->ShowConversation(&conversation_);
    // The twelve requests start with slot 6 and go on to 11, then continue from slot 0. Slot 6 is
    // first, slot 11 sixth, and slot 0 seventh.
    ASSERT_EQ(order.size(), 12u);
    EXPECT_EQ(order.front(), 6u);
    EXPECT_EQ(order[5], 11u);
    EXPECT_EQ(order[6], 0u);
}

TEST_F(ConversationAttachmentsTest, AnotherConversationStopsTheTaskAndIgnoresItsImages) {
    AddMessage("", {{"IMG.JPG", "image/jpeg", Jpeg(64, 48, 7)}});
    AttachmentThumbnailJob* held = nullptr;
    view_->SetBackup(nullptr, [&held](void* job, TaskFunction) {
        // Starts as nullptr, so the first delete does nothing. A later job replaces and frees the
        // one held before it.
        delete held;
        held = static_cast<AttachmentThumbnailJob*>(job);
        return true;
    });
    view_->ShowConversation(&conversation_);
    ASSERT_NE(held, nullptr);
    AttachmentThumbnailJob* earlier = held;
    // The held pointer is cleared so that earlier is not deleted twice. Whether the empty
    // conversation starts a job or not, the final delete frees whatever was held.
    held = nullptr;
    Sms other;
    view_->ShowConversation(&other);
    // The stale job runs after the switch, and the results it posts must be ignored.
    AttachmentThumbnails::Load(earlier);  // runs late, deletes the job
    // A false condition with a zero time limit handles whatever events are queued. YieldFor then
    // gives any late results time to arrive.
    PumpEventsUntil([] { return false; }, std::chrono::seconds(0));
    YieldFor(50);
    // Both counts must stay zero: the other conversation has no pictures, and the old job's
    // results are not applied to it.
    EXPECT_EQ(view_->picture_count(), 0);
    EXPECT_EQ(view_->pictures_done(), 0);
    delete held;
}

// Double-clicking a PDF chip must hand the launcher a path to a copy outside the backup directory,
// with the same name and bytes. An attachment without content must open nothing.
TEST_F(ConversationAttachmentsTest, DoubleClickOpensACopyNeverTheStoredFile) {
    AddMessage("here", {{"Invoice.pdf", "application/pdf", "%PDF-1.4 bytes"}, {"gone.caf", "audio/x-caf", ""}});
    std::vector<wxString> opened;
    view_->SetLauncher([&opened](const wxString& path) { opened.push_back(path); });
    view_->ShowConversation(&conversation_);
    const MessageShow& show = *view_->GetShows()[0];
    const AttachmentShow& pdf = show.attachments[0];
    const wxPoint inside(show.center_left + show.text_left + 20, pdf.top + 10);
    // AttachmentAt takes unscrolled view coordinates. A point 20 pixels into the text column and
    // 10 rows into the PDF chip hits it, while the same column at the bubble's top row hits
    // nothing.
    ASSERT_EQ(view_->AttachmentAt(inside), &pdf);
    EXPECT_EQ(view_->AttachmentAt(wxPoint(inside.x, show.top)), nullptr);

    wxMouseEvent click(wxEVT_LEFT_DCLICK);
    click.SetEventObject(view_);
    // Mouse events carry window coordinates, so the unscrolled point is converted first.
    click.SetPosition(view_->CalcScrolledPosition(inside));
    view_->GetEventHandler()->ProcessEvent(click);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].EndsWith("/Invoice.pdf"));
    EXPECT_NE(opened[0], pdf.attachment->path);
    EXPECT_FALSE(opened[0].StartsWith(wxString::FromUTF8(backup_.path().string())));
    EXPECT_EQ(ReadFile(opened[0]), "%PDF-1.4 bytes");

    // A file the backup does not hold opens nothing.
    EXPECT_FALSE(view_->OpenAttachment(*show.attachments[1].attachment));
    // The launcher was not called a second time.
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(ConversationAttachmentsTest, AChipLeavesTheTextAfterItInTheViewsOwnColour) {
    // The chips come first, and the next message's text is checked to see that drawing a chip does
    // not leave its colours behind.
    AddMessage("", {{"Audio Message.caf", "audio/x-caf", "caff"}, {"gone.HEIC", "image/heic", ""}});
    AddMessage("Our boat", {}, 1);
    view_->ShowConversation(&conversation_);
    const MessageShow& after = *view_->GetShows()[1];
    const wxImage painted = Render(0, after.bottom_top + 10);
    // The darkest pixel of the date and of the text line: black, as the
    // view draws text, not the grey of a chip's second line.
    auto darkest = [&painted](const wxRect& area) {
        // Starts at 765, the sum of a white pixel, so any darker pixel lowers it.
        int least = 3 * 255;
        for (int y = area.GetTop(); y <= area.GetBottom(); ++y)
            for (int x = area.GetLeft(); x <= area.GetRight(); ++x)
                least = std::min(least, painted.GetRed(x, y) + painted.GetGreen(x, y) + painted.GetBlue(x, y));
        return least;
    };
    const int left = after.center_left + after.text_left;
    // A sum below 120 means the channels average under 40, which is near black. The first check
    // covers the date in the top piece, the second the first text line.
    EXPECT_LT(darkest(wxRect(left, after.top, 150, after.top_image->GetHeight())), 3 * 40);
    EXPECT_LT(darkest(wxRect(left, after.center_top + after.text_top, 100, after.line_height)), 3 * 40);
}

TEST_F(ConversationAttachmentsTest, ManyReactionsWrapInsideTheBubble) {
    Message& message = AddMessage("party tonight?", {});
    for (const char* who : {"Ann Marie", "Bartholomew", "Carla", "Dominique", "Eleanor"})
        message.reactions.push_back({who, "liked", 0});
    view_->ShowConversation(&conversation_);
    const MessageShow& show = *view_->GetShows()[0];
    ASSERT_GT(show.marks.size(), 1u);
    wxClientDC dc(view_);
    dc.SetFont(view_->GetFont());
    // Each marks line is measured with the view's own font and must fit the wrap width.
    for (const wxString& line : show.marks) EXPECT_LE(dc.GetTextExtent(line).GetWidth(), view_->GetWrapWidth()) << line;
    const int step = show.line_height + show.line_spacing;
    // All marks lines, each taking a line height plus spacing, must end at or above the bottom
    // piece.
    EXPECT_LE(show.marks_top + static_cast<int>(show.marks.size()) * step, show.bottom_top);
}

}  // namespace

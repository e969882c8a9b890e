// How the window copes with a large backup, measured through the real pages:
// from "Start Scan" to the calls on screen and to every kind counted, showing
// a kind of 50,000 records, laying out and repainting a conversation of
// 10,000 messages with 2,000 pictures (targets: laid out under 0.5 s, a
// repaint under 16 ms, the first screen's thumbnails under 1 s), and the
// peak memory. Run under a display (xvfb-run).
//
//   gui-bench [--dir DIR] [--scan-only]
//     DIR keeps the generated backup between runs; with --scan-only it scans,
//     shows every kind once and closes (memory-bench measures that run).
#include "domain/domain_option.h"
#include "domain/language_code.h"
#include "window/base/ri_grid.h"
#include "window/base/vo_tree_ctrl.h"
#include "window/content/vo_kind_message_window.h"
#include "window/content/vo_recovery_kind_window.h"
#include "window/content/vo_recovery_list_window.h"
#include "window/frame/main_frame_zarizir_orazid.h"

#include "sample_backup.h"
#include "../window_bench.h"
#include "sample_media.h"

#include <sys/resource.h>
#include <wx/app.h>
#include <wx/init.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using window_bench::OpenMainFrame;
using window_bench::Pump;
using Clock = std::chrono::steady_clock;

namespace {

double Since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    fs::path dir = fs::temp_directory_path() / "quillory-gui-bench";
    bool scan_only = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--dir") && i + 1 < argc) dir = argv[++i];
        if (!std::strcmp(argv[i], "--scan-only")) scan_only = true;
    }
    const fs::path backup = dir / "00008030-00BE0C0FFEE00001";
    if (!fs::exists(backup / "Manifest.db")) {
        std::printf("writing a large sample backup into %s ...\n", backup.c_str());
        sample::SampleOptions options;
        sample::ParseScale("large", &options.bulk_messages);
        sample::SampleSummary summary;
        std::string error;
        if (!sample::WriteSampleBackup(backup.string(), options, &summary, &error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
    }
    auto* frame = OpenMainFrame(argc, argv, dir.string());
    if (!frame) return 2;
    VoRecoveryListWindow* list = frame->list_page();
    VoRecoveryKindWindow* kind = frame->kind_page();
    if (!Pump([&] { return !list->devices().empty(); })) {
        std::fprintf(stderr, "no backup listed in %s\n", dir.c_str());
        return 1;
    }
    Device* device = list->devices().front().get();

    // "Start Scan": the list page hands the backup over.
    const auto scan = Clock::now();
    list->Show(false);
    list->Notify(reinterpret_cast<wxIntPtr>(device));
    if (!Pump([&] { return kind->current_kind() == kKindCallHistory; })) return 1;
    const double calls_shown = Since(scan);
    if (!Pump([&] { return !kind->busy(); })) return 1;
    const double all_counted = Since(scan);
    const size_t calls = device->results[kKindCallHistory]->size();

    // The program as the user has it after a scan: every kind shown once.
    for (int code = 0; code < kKindCount; ++code) {
        kind->kind_tree()->SelectItem(kind->kind_item(code));
        wxTheApp->Yield(true);
    }
    rusage scanned{};
    getrusage(RUSAGE_SELF, &scanned);
    std::printf("peak memory, scanned, every kind shown: %.0f MB (target < 600 MB)\n", scanned.ru_maxrss / 1024.0);
    if (scan_only) {
        frame->Close(true);
        Pump([] { return wxTopLevelWindows.IsEmpty(); });
        wxEntryCleanup();
        return 0;
    }

    // Showing a kind of many records again (Calls, then Contacts, then Calls).
    kind->kind_tree()->SelectItem(kind->kind_item(kKindContacts));
    const auto show = Clock::now();
    kind->kind_tree()->SelectItem(kind->kind_item(kKindCallHistory));
    wxTheApp->Yield(true);
    const double kind_shown = Since(show);

    // A long conversation, every fifth message with a photo: a few distinct
    // phone-sized photos from the sample builder, stored under many names.
    const fs::path pictures = dir / "conversation-pictures";
    fs::create_directories(pictures);
    std::vector<std::string> photos;
    for (int i = 0; i < 4; ++i)
        photos.push_back(sample::EncodeJpeg(sample::DrawPhoto(1600, 1200, static_cast<std::uint64_t>(i))));
    Sms conversation;
    for (int i = 0; i < 10000; ++i) {
        auto message = std::make_unique<Message>();
        message->date = "2024-01-01 10:00:00";
        message->text = wxString::Format("Message %d: %s", i,
                                         i % 3 ? "see you at the station at eight, bring the tickets"
                                               : "ok");
        message->type = i % 2;
        if (i % 5 == 0) {
            const fs::path file = pictures / std::to_string(i);
            if (!fs::exists(file)) {
                const std::string& bytes = photos[static_cast<size_t>(i % photos.size())];
                std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            }
            MessageAttachment attachment;
            attachment.file_name = wxString::Format("IMG_%04d.JPG", i);
            attachment.mime_type = "image/jpeg";
            attachment.path = wxString::FromUTF8(file.string());
            attachment.size = fs::file_size(file);
            message->attachments.push_back(attachment);
        }
        conversation.messages.push_back(std::move(message));
    }
    kind->kind_tree()->SelectItem(kind->kind_item(kKindMessages));
    VoKindMessageWindow* view = kind->message_view();
    view->SetBackup(nullptr, [kind](void* job, TaskFunction run) { return kind->tasks().Start(job, run); });
    const auto layout = Clock::now();
    const std::clock_t layout_cpu = std::clock();
    view->ShowConversation(&conversation);
    const double laid_out = Since(layout);
    // On a machine shared with other work the processor time tells more.
    const double laid_out_cpu = static_cast<double>(std::clock() - layout_cpu) / CLOCKS_PER_SEC;
    // The pictures of the first screen: those of the bubbles in view.
    const std::pair<size_t, size_t> on_screen = view->BubblesIn(0, view->GetClientSize().GetHeight());
    std::vector<int> first_pictures;
    for (size_t i = on_screen.first; i < on_screen.second; ++i) {
        for (const AttachmentShow& item : view->GetShows()[i]->attachments)
            if (item.picture >= 0) first_pictures.push_back(item.picture);
    }
    const bool first_loaded = Pump([&] {
        for (int picture : first_pictures)
            if (!view->Thumbnail(picture) && !view->IsThumbnailFailed(picture)) return false;
        return true;
    });
    const double first_thumbnails = Since(layout);
    view->Scroll(0, view->GetVirtualSize().y / 2);
    wxTheApp->Yield(true);
    const auto paint = Clock::now();
    const int repaints = 20;
    for (int i = 0; i < repaints; ++i) {
        view->Refresh(false);
        view->Update();
    }
    const double repaint_ms = Since(paint) * 1000 / repaints;

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("Start Scan to calls shown:            %.3f s\n", calls_shown);
    std::printf("Start Scan to all ten kinds counted:  %.3f s\n", all_counted);
    std::printf("a kind of %zu records shown:        %.3f s\n", calls, kind_shown);
    std::printf("10,000 messages, %d pictures laid out: %.3f s, processor time %.3f s (target < 0.5 s)\n",
                view->picture_count(), laid_out, laid_out_cpu);
    std::printf("one repaint of it:                    %.1f ms (target < 16 ms)\n", repaint_ms);
    std::printf("first screen's %zu thumbnails:         %.3f s (target < 1 s)%s\n", first_pictures.size(),
                first_thumbnails, first_loaded ? "" : " FAILED");
    std::printf("peak memory:                          %.0f MB\n", usage.ru_maxrss / 1024.0);
    view->Clear();

    // Closed as the user closes it: the pages wait for their tasks, then the
    // service and its private copies go.
    const auto close = Clock::now();
    frame->Close(true);
    if (!Pump([] { return wxTopLevelWindows.IsEmpty(); })) return 1;
    std::printf("window closed and freed:              %.3f s\n", Since(close));
    wxEntryCleanup();
    return 0;
}

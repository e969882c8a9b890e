// The attachment part of export-bench: one conversation whose messages each
// carry a photo, exported with its files beside the page.
#include "bench_steps.h"

#include "domain/domain_export.h"
#include "domain/kind_obj.h"
#include "sample_media.h"

#include "../../tests/support/headless_chromium.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A few distinct photos of a phone's size class, written under many names:
// the copy costs the same whatever the pictures show.
constexpr int kDistinctPhotos = 8;

// Makes one conversation of count messages, each carrying a JPEG written into backup; the source
// paths are appended to sources in message order for the cp baseline. Only eight photos are
// encoded and reused by i % 8, so building costs eight encodes however large count is.
RecordList MakeConversation(const fs::path& backup, int count, std::vector<std::string>& sources) {
    std::vector<std::string> photos;
    for (int i = 0; i < kDistinctPhotos; ++i)
        photos.push_back(sample::EncodeJpeg(sample::DrawPhoto(1600, 1200, static_cast<std::uint64_t>(i))));
    auto conversation = std::make_unique<Sms>();
    conversation->another = "Photo Friend";
    conversation->phone = "+1 555 0100";
    for (int i = 0; i < count; ++i) {
        // %040x pads the index to 40 hexadecimal digits, so message 26 is written as 38 zeros
        // followed by 1a.
        const fs::path source = backup / wxString::Format("%040x", i).utf8_string();
        const std::string& bytes = photos[static_cast<size_t>(i % kDistinctPhotos)];
        std::ofstream(source, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        sources.push_back(source.string());
        auto message = std::make_unique<Message>();
        message->date = wxString::Format("2024-01-01 10:%02d:%02d", (i / 60) % 60, i % 60);
        // Even messages are type 0 and odd ones type 1, and every third has text, so the page
        // mixes both types and captioned and bare pictures.
        message->type = static_cast<std::uint64_t>(i % 2);
        message->text = i % 3 == 0 ? wxString("look at this") : wxString();
        MessageAttachment attachment;
        // With more than 500 messages, messages 3 and 503 are both IMG_0003.JPG.
        attachment.file_name = wxString::Format("IMG_%04d.JPG", i % 500);  // names repeat, as on phones
        attachment.mime_type = "image/jpeg";
        attachment.size = bytes.size();
        attachment.path = wxString::FromUTF8(source.string());
        message->attachments.push_back(attachment);
        conversation->messages.push_back(std::move(message));
    }
    RecordList records;
    records.push_back(std::move(conversation));
    return records;
}

}  // namespace

// Times exporting the conversation with its pictures against cp of the same sources, keeping the
// best time of each. When a headless Chromium is present, it then times opening the exported page
// beside opening an empty one.
void BenchAttachmentExport(const fs::path& work, int count) {
    const fs::path backup = work / "attachments-backup";
    fs::create_directories(backup);
    std::vector<std::string> sources;
    const RecordList records = MakeConversation(backup, count, sources);
    std::uintmax_t bytes = 0;
    for (const std::string& source : sources) bytes += fs::file_size(source);

    double best_export = 1e9;
    double best_cp = 1e9;
    // Sums what each Export returns over all runs; any nonzero total marks the line FAILED.
    int failures = 0;
    // One cp command lists every source and ends with the destination folder, so a single process
    // copies all the files.
    std::vector<std::string> cp = {"cp"};
    cp.insert(cp.end(), sources.begin(), sources.end());
    cp.push_back((work / "attachments-cp").string());
    const fs::path out = work / "attachments-export";
    auto run_export = [&] {
        FreshFolder(out);
        ExportJob job;
        job.kind = kKindMessages;
        job.records = &records;
        job.selected = {0};
        job.folder = wxString::FromUTF8(out.string());
        // The page is a few hundred KB; the time is the copies'.
        best_export = std::min(best_export, Seconds([&] { failures += DomainExport::Export(job); }));
    };
    auto run_cp = [&] {
        FreshFolder(work / "attachments-cp");
        best_cp = std::min(best_cp, Seconds([&] { RunProgram(cp); }));
    };
    AlternateThreeTimes(run_export, run_cp);
    // A ratio of 1.2 means the export took a fifth longer than cp.
    std::printf("attachments: %d pictures, %.0f MB: export with page %.2f s, cp %.2f s, ratio %.2f"
                " (target <= 1.2)%s\n",
                count, bytes / 1e6, best_export, best_cp, best_export / best_cp, failures ? " FAILED" : "");

    HeadlessChromium chromium;
    if (!chromium.available()) {
        std::printf("attachments: chromium not installed, page not opened\n");
        return;
    }
    // The browser's own start, on a page of nothing, for comparison: on a
    // busy machine it is most of the figure.
    const fs::path empty = work / "attachments-empty.html";
    std::ofstream(empty) << "<!DOCTYPE html><title>t</title><p>t</p>";
    const double start_seconds = Seconds(
        [&] { chromium.Screenshot(HeadlessChromium::FileUrl(empty.string()), (work / "empty.png").string()); });
    // The page is the one the last export run left in out.
    const fs::path page = out / "Messages.html";
    bool shown = false;
    // shown is false when Screenshot reports failure, which marks the line FAILED; the time is
    // printed either way.
    const double open_seconds = Seconds([&] {
        shown = chromium.Screenshot(HeadlessChromium::FileUrl(page.string()), (work / "attachments.png").string());
    });
    std::printf("attachments: page opened (first screen, pictures lazy) in %.2f s (target < 3 s)%s;"
                " the browser started on an empty page in %.2f s\n",
                open_seconds, shown ? "" : " FAILED", start_seconds);
}

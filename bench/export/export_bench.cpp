// export-bench [--messages N] [--media-mb MB] [--media-files N] [--attachments N]
// Times the export of N messages into one page (target: under 1 s), the copy
// of MB megabytes of media beside `cp` of the same files in the same run
// (target: within 1.2x), the opening of the page in headless Chromium
// (target: under 1.5 s) and its filter's answer (target: under 100 ms), from
// the address and typed.
// Figures, not pass/fail. The default media load keeps to a minute or two on
// a small machine; --media-mb 2048 is the 2 GB case.
// Then a conversation of N pictures (1,000 by default) with its attachments
// copied beside the page (target: within 1.2x of cp), and that page opened
// (target: under 3 s).
#include "domain/domain_export.h"
#include "domain/kind_obj.h"

#include "../../tests/support/headless_chromium.h"
#include "../../tests/support/page_on_load.h"
#include "bench_steps.h"

#include <wx/init.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

struct Options {
    int messages = 100000;
    int media_mb = 512;
    int media_files = 256;
    int attachments = 1000;
};

Options ParseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const int value = std::atoi(argv[i + 1]);
        if (!std::strcmp(argv[i], "--messages")) options.messages = value;
        else if (!std::strcmp(argv[i], "--media-mb")) options.media_mb = value;
        else if (!std::strcmp(argv[i], "--media-files")) options.media_files = value;
        else if (!std::strcmp(argv[i], "--attachments")) options.attachments = value;
    }
    options.media_files = std::max(options.media_files, 1);
    return options;
}

// Conversations of 50 messages with texts of everyday length.
RecordList MakeConversations(int messages) {
    static const char* kWords[] = {"see", "you", "at", "dinner", "tomorrow", "the", "train", "is",
                                   "late", "again", "thanks", "for", "photos", "call", "me",
                                   "when", "home", "ok", "sounds", "good", "😀", "«bien»"};
    std::mt19937 random(7);
    RecordList records;
    for (int done = 0; done < messages;) {
        auto conversation = std::make_unique<Sms>();
        conversation->another = wxString::Format("Contact %zu", records.size());
        conversation->phone = wxString::Format("+1 555 %07zu", records.size());
        for (int i = 0; i < 50 && done < messages; ++i, ++done) {
            auto message = std::make_unique<Message>();
            message->date = wxString::Format("2024-%02d-%02d %02d:%02d:%02d", 1 + i % 12, 1 + i % 28,
                                             i % 24, i % 60, (i * 7) % 60);
            message->type = random() % 2;
            std::string text;
            const int words = 3 + static_cast<int>(random() % 25);
            for (int w = 0; w < words; ++w) {
                text += kWords[random() % std::size(kWords)];
                text += ' ';
            }
            message->text = wxString::FromUTF8(text);
            conversation->messages.push_back(std::move(message));
        }
        records.push_back(std::move(conversation));
    }
    return records;
}

std::unique_ptr<ExportJob> JobFor(int kind, const RecordList& records, const fs::path& folder) {
    auto job = std::make_unique<ExportJob>();
    job->kind = kind;
    job->records = &records;
    for (size_t i = 0; i < records.size(); ++i) job->selected.push_back(static_cast<int>(i));
    job->folder = wxString::FromUTF8(folder.string());
    return job;
}

void WriteMedia(const fs::path& backup, const Options& options, RecordList& photos,
                std::vector<std::string>& sources) {
    const size_t size = static_cast<size_t>(options.media_mb) * 1024 * 1024 / options.media_files;
    std::vector<char> bytes(size);
    std::mt19937 random(11);
    for (int i = 0; i < options.media_files; ++i) {
        for (char& byte : bytes) byte = static_cast<char>(random());
        const fs::path source = backup / wxString::Format("%040x", i).utf8_string();
        std::ofstream(source, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(size));
        auto photo = std::make_unique<Photo>();
        photo->file_name = wxString::Format("IMG_%04d.JPG", i);
        photo->path = wxString::FromUTF8(source.string());
        photos.push_back(std::move(photo));
        sources.push_back(source.string());
    }
}

// The value of the first `name="..."` attribute in the document; empty
// when there is none.
std::string AttributeOf(const std::string& dom, const std::string& name) {
    const std::string key = name + "=\"";
    const size_t at = dom.find(key);
    if (at == std::string::npos) return "";
    const size_t start = at + key.size();
    return dom.substr(start, dom.find('"', start) - start);
}

// The page opened with a filter in its address, as a bookmark of a filtered
// view opens it, then a copy where the reader goes to the filter box and
// types the same words. The page times its own filter, from the words to
// the rows on screen, and keeps the time on its count, with the time spent
// making the search text that typed filters look through: the filter from
// the address answers without it; going to the box makes it. Real time:
// virtual time would not advance during the filter.
void BenchFilter(const HeadlessChromium& chromium, const fs::path& page, int last_conversation) {
    // The last conversation's number, found nowhere else on the page.
    const std::string words = wxString::Format("%07d", last_conversation).utf8_string();
    const std::string row = ">Contact " + std::to_string(last_conversation) + "<";
    std::string dom;
    bool opened = chromium.DumpDom(HeadlessChromium::FileUrl(page.string(), words), dom, 0);
    const std::string filter_ms = AttributeOf(dom, "data-filter-ms");
    size_t built_rows = 0;
    for (size_t at = dom.find("<tr"); at != std::string::npos; at = dom.find("<tr", at + 1)) ++built_rows;
    // The conversation's own row is among those shown.
    bool found = dom.find(row) != std::string::npos;
    std::printf("filter in the address: \"%s\" answered in %s ms (target < 100 ms); %zu table rows built%s\n",
                words.c_str(), filter_ms.empty() ? "?" : filter_ms.c_str(), built_rows,
                opened && found && !filter_ms.empty() ? "" : " FAILED");

    dom.clear();
    const fs::path typed = CopyTypingInTheFilterBox(page, words);
    opened = !typed.empty() && chromium.DumpDom(HeadlessChromium::FileUrl(typed.string()), dom, 0);
    const std::string typed_ms = AttributeOf(dom, "data-filter-ms");
    const std::string text_ms = AttributeOf(dom, "data-search-text-ms");
    found = dom.find(row) != std::string::npos;
    std::printf("filter typed: answered in %s ms, after %s ms making the search text on going to the box%s\n",
                typed_ms.empty() ? "?" : typed_ms.c_str(), text_ms.empty() ? "?" : text_ms.c_str(),
                opened && found && !typed_ms.empty() ? "" : " FAILED");
}

}  // namespace

double Seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

bool RunProgram(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void FreshFolder(const fs::path& folder) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    sync();
}

void AlternateThreeTimes(const std::function<void()>& first, const std::function<void()>& second) {
    for (int round = 0; round < 3; ++round) {
        if (round % 2 == 0) {
            first();
            second();
        } else {
            second();
            first();
        }
    }
}

int main(int argc, char** argv) {
    wxInitializer initializer;
    if (!initializer.IsOk()) return 2;
    const Options options = ParseOptions(argc, argv);

    std::string pattern = (fs::temp_directory_path() / "quillory-export-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return 2;
    const fs::path work = pattern;

    // The page.
    const RecordList conversations = MakeConversations(options.messages);
    fs::create_directories(work / "pages");
    int page_failures = 0;
    auto page_job = JobFor(kKindMessages, conversations, work / "pages");
    const double page_seconds = Seconds([&] { page_failures = DomainExport::Export(*page_job); });
    const fs::path page = work / "pages" / "Messages.html";
    std::printf("page: %d messages in %zu conversations, %.1f MB, written in %.3f s (target < 1 s)%s\n",
                options.messages, conversations.size(),
                fs::exists(page) ? fs::file_size(page) / 1e6 : 0.0, page_seconds,
                page_failures ? " FAILED" : "");

    // The page in the browser: the first screen, then the filter looking
    // for the last conversation, far down the page.
    HeadlessChromium chromium;
    if (chromium.available()) {
        const fs::path tiny = work / "tiny.html";
        std::ofstream(tiny) << "<!DOCTYPE html><title>t</title><p>t</p>";
        const double start_seconds =
            Seconds([&] { chromium.Screenshot(HeadlessChromium::FileUrl(tiny.string()), (work / "t.png").string()); });
        bool shown = false;
        const double open_seconds = Seconds([&] {
            shown = chromium.Screenshot(HeadlessChromium::FileUrl(page.string()), (work / "page.png").string());
        });
        std::printf("chromium: started on an empty page in %.2f s; page opened (first screen) in %.2f s"
                    " (target < 1.5 s)%s\n",
                    start_seconds, open_seconds, shown ? "" : " FAILED");
        BenchFilter(chromium, page, static_cast<int>(conversations.size()) - 1);
    } else {
        std::printf("chromium: not installed, page not opened\n");
    }

    // The media: the export's copies against cp of the same files, from the
    // page cache.
    if (options.media_mb > 0) {
        RecordList photos;
        std::vector<std::string> sources;
        fs::create_directories(work / "backup");
        WriteMedia(work / "backup", options, photos, sources);
        double best_export = 1e9;
        double best_cp = 1e9;
        int copy_failures = 0;
        std::vector<std::string> cp = {"cp"};
        cp.insert(cp.end(), sources.begin(), sources.end());
        cp.push_back((work / "cp").string());
        auto run_export = [&] {
            FreshFolder(work / "export");
            auto job = JobFor(kKindPhotos, photos, work / "export");
            best_export = std::min(best_export, Seconds([&] { copy_failures += DomainExport::Export(*job); }));
        };
        auto run_cp = [&] {
            FreshFolder(work / "cp");
            best_cp = std::min(best_cp, Seconds([&] { RunProgram(cp); }));
        };
        AlternateThreeTimes(run_export, run_cp);  // the best of each is kept
        std::printf("media: %d files, %d MB: export %.2f s, cp %.2f s, ratio %.2f (target <= 1.2)%s\n",
                    options.media_files, options.media_mb, best_export, best_cp, best_export / best_cp,
                    copy_failures ? " FAILED" : "");
    }

    if (options.attachments > 0) BenchAttachmentExport(work, options.attachments);

    std::error_code ignored;
    fs::remove_all(work, ignored);
    return 0;
}

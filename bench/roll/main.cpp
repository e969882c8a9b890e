// A camera roll of 10,000 photos on screen, measured through the real pages:
// the grid on screen after the kind is chosen (target < 0.5 s), the pictures
// of its first screen, those of the screen after a jump to the middle (and
// how many pictures were made by then: the rows in view come first), and,
// after a scroll through the whole roll, the memory the pictures took
// (target < 300 MB) and the process's peak. Each figure with its wall-clock
// and processor time (all threads): the machine may be shared. Run under a
// display (xvfb-run).
//
//   roll-bench [--dir DIR] [--photos N] [--no-scroll]
//
// DIR keeps the generated backup between runs; --no-scroll leaves out the
// scroll through the whole roll.
#include "window/base/ri_grid.h"
#include "window/base/vo_tree_ctrl.h"
#include "window/content/kind_columns.h"
#include "window/content/photo_cells.h"
#include "window/content/photo_thumbnails.h"
#include "window/content/vo_recovery_kind_window.h"
#include "window/content/vo_recovery_list_window.h"
#include "window/frame/main_frame_zarizir_orazid.h"

#include "sample_backup.h"
#include "../window_bench.h"

#include <sys/resource.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/init.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace fs = std::filesystem;
using window_bench::OpenMainFrame;
using window_bench::Pump;
using Clock = std::chrono::steady_clock;

namespace {

// Processor time of every thread of the process so far, in seconds.
double ProcessorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

double ResidentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

// A stretch of work timed both ways.
class Stopwatch {
public:
    Stopwatch() : wall_(Clock::now()), processor_(ProcessorSeconds()) {}
    double wall() const { return std::chrono::duration<double>(Clock::now() - wall_).count(); }
    double processor() const { return ProcessorSeconds() - processor_; }

private:
    Clock::time_point wall_;
    double processor_;
};

// Whether every cell in view shows its picture (or the placeholder of a
// photo that has none).
bool ViewDrawn(const PhotoCells& cells) {
    const RowsInView view = cells.Visible();
    for (int cell = view.first * kPhotosPerRow; cell < view.end * kPhotosPerRow && cell < cells.count(); ++cell)
        if (cells.LookOf(cell).loading) return false;
    return true;
}

struct Timing {
    double wall = 0;
    double processor = 0;
    bool done = true;
};

Timing Take(const Stopwatch& watch, bool done = true) { return {watch.wall(), watch.processor(), done}; }

void Print(const char* what, const Timing& timing, const char* target) {
    std::printf("%-44s %7.3f s wall, %7.3f s processor (%s)%s\n", what, timing.wall, timing.processor, target,
                timing.done ? "" : " FAILED");
}

}  // namespace

int main(int argc, char** argv) {
    fs::path dir = fs::temp_directory_path() / "quillory-roll-bench";
    long long photos = 10000;
    bool scroll = true;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--dir") && i + 1 < argc) dir = argv[++i];
        else if (!std::strcmp(argv[i], "--photos") && i + 1 < argc) photos = std::atoll(argv[++i]);
        else if (!std::strcmp(argv[i], "--no-scroll")) scroll = false;
    }
    const fs::path backup = dir / ("roll-" + std::to_string(photos)) / "00008030-00BE0C0FFEE00001";
    if (!fs::exists(backup / "Manifest.db")) {
        std::printf("writing a sample backup with %lld more camera-roll photos into %s ...\n", photos,
                    backup.c_str());
        sample::SampleOptions options;
        options.camera_roll_photos = photos;
        sample::SampleSummary summary;
        std::string error;
        if (!sample::WriteSampleBackup(backup.string(), options, &summary, &error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
    }
    auto* frame = OpenMainFrame(argc, argv, backup.parent_path().string());
    if (!frame) return 2;
    VoRecoveryListWindow* list = frame->list_page();
    VoRecoveryKindWindow* kind = frame->kind_page();
    if (!Pump([&] { return !list->devices().empty(); })) {
        std::fprintf(stderr, "no backup listed in %s\n", backup.parent_path().c_str());
        return 1;
    }
    Device* device = list->devices().front().get();
    list->Show(false);
    list->Notify(reinterpret_cast<wxIntPtr>(device));
    if (!Pump([&] { return !kind->busy() && device->results[kKindCameraRoll]; })) return 1;
    const double resident_before = ResidentMegabytes();

    // Chosen in the tree: the grid is on screen once it has been painted.
    const Stopwatch chosen;
    kind->kind_tree()->SelectItem(kind->kind_item(kKindCameraRoll));
    RiGrid* grid = kind->thumbnail_grid(kKindCameraRoll);
    grid->GetGridWindow()->Update();
    const Timing grid_shown = Take(chosen);
    const PhotoCells& cells = kind->photo_cells(kKindCameraRoll);
    PhotoThumbnails& thumbnails = kind->thumbnails();

    const bool first_drawn = Pump([&] { return ViewDrawn(cells); });
    const Timing first_screen = Take(chosen, first_drawn);
    const RowsInView first_view = cells.Visible();

    // A jump to the middle, as dragging the scroll bar's thumb does.
    Pump([&] { return !thumbnails.busy(); });
    const int made_before_jump = thumbnails.made();
    const Stopwatch jump;
    grid->MakeCellVisible(grid->GetNumberRows() / 2, 0);
    grid->GetGridWindow()->Update();
    const bool jump_drawn = Pump([&] { return ViewDrawn(cells); });
    const Timing jumped = Take(jump, jump_drawn);
    const int made_for_jump = thumbnails.made() - made_before_jump;
    const RowsInView jump_view = cells.Visible();

    std::printf("%d photos in %d rows; %d cells in view\n", cells.count(), grid->GetNumberRows(),
                (first_view.end - first_view.first) * kPhotosPerRow);
    Print("grid on screen after choosing the kind:", grid_shown, "target < 0.5 s");
    Print("first screen's thumbnails shown:", first_screen, "report");
    Print("after a jump to the middle, those in view:", jumped, "report");
    std::printf("  rows %d-%d in view; %d pictures made for the jump, of %d photos\n", jump_view.first,
                jump_view.end - 1, made_for_jump, cells.count());

    if (scroll) {
        // Every screen of the roll in turn, each waited for: the cache has
        // seen every picture by the end.
        thumbnails.cache().ResetPeak();
        const Stopwatch through;
        bool all_drawn = true;
        for (int row = 0; row < grid->GetNumberRows(); row += std::max(1, jump_view.end - jump_view.first)) {
            grid->Scroll(0, row * grid->GetRowSize(0) / std::max(1, grid->GetScrollLineY()));
            grid->GetGridWindow()->Update();
            all_drawn = Pump([&] { return ViewDrawn(cells); }) && all_drawn;
        }
        Print("scrolled through, every screen drawn:", Take(through, all_drawn), "report");
        std::printf("  %d pictures made in all\n", thumbnails.made());
    }
    std::printf("%-44s %7.1f MB, %zu pictures kept (target < 300 MB; limit %.0f MB)\n",
                "thumbnails' memory at its peak:", static_cast<double>(thumbnails.cache().peak_bytes()) / (1 << 20),
                thumbnails.cache().size(), static_cast<double>(thumbnails.cache().limit()) / (1 << 20));
    std::printf("%-44s %7.1f MB now, %.1f MB before the kind was chosen, %.1f MB peak (report)\n",
                "process memory:", ResidentMegabytes(), resident_before, PeakMegabytes());

    frame->Close(true);
    if (!Pump([] { return wxTopLevelWindows.IsEmpty(); })) return 1;
    wxEntryCleanup();
    return 0;
}

// How long the thumbnails of a camera roll take: 500 twelve-megapixel JPEGs
// without an EXIF thumbnail (each decoded, scaled, from its image data), 100
// HEIC photos with the embedded thumbnail current iPhones write, and 100 PNG
// screenshots of 1170 x 2532, mixed as a camera roll mixes them. Prints each
// figure beside its target: the first screen (the first 30 photos) on the
// grid, all of them, the CPU time and the decoding threads; then what one
// photo of each kind costs one core, which bounds the whole on this machine.
//
//   thumbnails-bench [--dir DIR] [--jpegs N] [--heics N] [--pngs N] [--exif]
//
// --exif gives the JPEGs an EXIF thumbnail, which is read instead.
//
// The photos are generated into DIR once and reused by later runs.
#include "domain/domain_ib.h"
#include "domain/heif_image_handler.h"
#include "domain/notification.h"
#include "domain/task_group.h"
#include "domain/thumbnail_image.h"
#include "domain/thumbnail_pool.h"

#include "../../tests/support/exif_jpeg.h"
#include "../../tests/support/heic_writer.h"

#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kFirstScreen = 30;
constexpr double kAllTarget = 6.0;
constexpr double kFirstScreenTarget = 0.3;

// A photo-like picture: smooth gradients with noise, so that the encoders
// produce files of realistic size.
wxImage PhotoLike(int width, int height) {
    wxImage image(width, height, false);
    unsigned char* data = image.GetData();
    std::mt19937 random(7);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int noise = static_cast<int>(random() % 24);
            unsigned char* pixel = data + (static_cast<size_t>(y) * width + x) * 3;
            pixel[0] = static_cast<unsigned char>((x * 255 / width + noise) & 0xFF);
            pixel[1] = static_cast<unsigned char>((y * 255 / height + noise) & 0xFF);
            pixel[2] = static_cast<unsigned char>(((x + y) * 127 / (width + height) + noise) & 0xFF);
        }
    }
    return image;
}

// A screenshot-like picture: a photo in the top third, then flat bars with
// lines of "text" (short runs of dark pixels) on a light background.
wxImage ScreenshotLike(int width, int height) {
    wxImage image(width, height, false);
    image.SetRGB(wxRect(0, 0, width, height), 242, 242, 247);
    image.Paste(PhotoLike(width, height / 3), 0, 0);
    std::mt19937 random(11);
    for (int line = height / 3 + 40; line + 30 < height; line += 64) {
        image.SetRGB(wxRect(0, line - 12, width, 2), 198, 198, 200);
        for (int x = 48; x < width - 48;) {
            const int word = 20 + static_cast<int>(random() % 90);
            image.SetRGB(wxRect(x, line, std::min(word, width - 48 - x), 22), 28, 28, 30);
            x += word + 14;
        }
    }
    return image;
}

void MakeCopies(const fs::path& original, const fs::path& dir, const char* prefix, int count) {
    for (int i = 0; i < count; ++i) {
        const fs::path copy = dir / (std::string(prefix) + std::to_string(i) + original.extension().string());
        if (!fs::exists(copy)) fs::copy_file(original, copy);
    }
}

double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
           usage.ru_stime.tv_usec / 1e6;
}

// The CPU time one thumbnail of `path` costs, the best of a few runs. The
// whole process's: the HEVC decoder decodes on a thread of its own, which a
// clock of this thread's alone missed (two thirds of a HEIC's cost). The
// pool's threads have ended by then.
double CpuPerThumbnail(const fs::path& path) {
    double best = 1e9;
    for (int run = 0; run < 5; ++run) {
        const double start = ProcessCpuSeconds();
        ThumbnailImage::Load(wxString(path.string()), &DomainIB::FitThumbnailSize);
        best = std::min(best, ProcessCpuSeconds() - start);
    }
    return best;
}

// Plays the grid: counts the photos whose thumbnails have arrived.
struct Sink : wxEvtHandler {
    Sink() {
        Bind(wxEVT_THREAD, [this](wxThreadEvent& event) {
            if (event.GetId() == kNotifyThumbnailBatch) {
                const auto batch = event.GetPayload<ThumbnailBatch>();
                arrived += batch.last - batch.first + 1;
                if (arrived >= first_screen && first_screen_at == Clock::time_point())
                    first_screen_at = Clock::now();
            } else if (event.GetId() == kNotifyThumbnailsDone) {
                end = Clock::now();
            }
        });
    }
    int first_screen = kFirstScreen;
    int arrived = 0;
    Clock::time_point first_screen_at, end;
};

const char* Verdict(double seconds, double target) { return seconds < target ? "met" : "MISSED"; }

}  // namespace

int main(int argc, char** argv) {
    fs::path dir = fs::temp_directory_path() / "quillory-thumbnails-bench";
    int jpegs = 500, heics = 100, pngs = 100;
    bool exif = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--exif")) exif = true;
        else if (!std::strcmp(argv[i], "--no-exif")) exif = false;  // the default
        else if (i + 1 >= argc) break;
        else if (!std::strcmp(argv[i], "--dir")) dir = argv[++i];
        else if (!std::strcmp(argv[i], "--jpegs")) jpegs = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--heics")) heics = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--pngs")) pngs = std::atoi(argv[++i]);
    }
    wxInitializer initializer;
    wxInitAllImageHandlers();
    wxImage::AddHandler(new HeifImageHandler);

    fs::create_directories(dir);
    const fs::path jpeg = dir / (exif ? "original-exif.jpg" : "original.jpg");
    const fs::path heic = dir / "original.heic";
    const fs::path png = dir / "original-screenshot.png";
    if (!fs::exists(jpeg) || !fs::exists(heic)) {
        std::printf("generating the photos in %s ...\n", dir.c_str());
        const wxImage photo = PhotoLike(4032, 3024);  // 12 megapixels
        std::string bytes = EncodeJpeg(photo);
        if (exif) bytes = WithExifThumbnail(bytes, EncodeJpeg(photo.Scale(160, 120, wxIMAGE_QUALITY_HIGH)));
        std::ofstream(jpeg, std::ios::binary) << bytes;
        if (!WriteHeic(photo, heic.string(), 320)) {
            std::fprintf(stderr, "no HEVC encoder: cannot make HEIC photos\n");
            return 1;
        }
    }
    if (!fs::exists(png)) ScreenshotLike(1170, 2532).SaveFile(png.string(), wxBITMAP_TYPE_PNG);
    const char* jpeg_prefix = exif ? "IMG_E" : "IMG_J";
    MakeCopies(jpeg, dir, jpeg_prefix, jpegs);
    MakeCopies(heic, dir, "IMG_H", heics);
    MakeCopies(png, dir, "IMG_P", pngs);

    // Five photos to one HEIC and one screenshot, in that rhythm, as long as
    // each kind lasts.
    RecordList photos;
    int next_jpeg = 0, next_heic = 0, next_png = 0;
    auto add = [&](const char* prefix, int* next, const char* extension) {
        auto record = std::make_unique<Photo>();
        record->path = (dir / (prefix + std::to_string((*next)++) + extension)).string();
        record->file_name = fs::path(record->path.utf8_string()).filename().string();
        photos.push_back(std::move(record));
    };
    while (next_jpeg < jpegs || next_heic < heics || next_png < pngs) {
        for (int j = 0; j < 5 && next_jpeg < jpegs; ++j) add(jpeg_prefix, &next_jpeg, ".jpg");
        if (next_heic < heics) add("IMG_H", &next_heic, ".heic");
        if (next_png < pngs) add("IMG_P", &next_png, ".png");
    }
    const int total = static_cast<int>(photos.size());

    Sink sink;
    sink.first_screen = std::min(kFirstScreen, total);
    const double cpu_before = ProcessCpuSeconds();
    const auto start = Clock::now();
    {
        TaskGroup tasks;  // its thread is joined before the figures are taken
        if (!tasks.Start(new TaskParam{nullptr, &sink, nullptr, &photos}, &DomainIB::LoadThumbnails)) {
            std::fprintf(stderr, "could not start the thumbnail task\n");
            return 1;
        }
        while (sink.end == Clock::time_point()) {
            wxTheApp->ProcessPendingEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    const double cpu = ProcessCpuSeconds() - cpu_before;
    int loaded = 0;
    for (const auto& record : photos) loaded += static_cast<const Photo&>(*record).thumbnail_image.IsOk();

    const auto seconds = [&](Clock::time_point t) { return std::chrono::duration<double>(t - start).count(); };
    const unsigned threads = ThumbnailPool::DefaultThreads();
    std::printf("photos: %d JPEG%s (%.1f MB each) + %d HEIC (%.1f MB each) + %d PNG screenshots (%.1f MB each), "
                "%d thumbnails made\n",
                jpegs, exif ? " with EXIF thumbnail" : " without EXIF thumbnail", fs::file_size(jpeg) / 1e6, heics,
                fs::file_size(heic) / 1e6, pngs, fs::file_size(png) / 1e6, loaded);
    std::printf("decoding threads:            %u (one per core)\n", threads);
    const double first = seconds(sink.first_screen_at), all = seconds(sink.end);
    std::printf("first screen (%d photos):    %.3f s   target < %.1f s  %s\n", sink.first_screen, first,
                kFirstScreenTarget, Verdict(first, kFirstScreenTarget));
    std::printf("all %d:                     %.3f s   target < %.1f s  %s\n", total, all, kAllTarget,
                Verdict(all, kAllTarget));
    std::printf("CPU time:                    %.3f s   (%.1f cores busy on average)\n", cpu, cpu / all);

    // What bounds the whole: one core's cost per photo of each kind, times
    // the photos, spread over the threads.
    const double jpeg_cpu = CpuPerThumbnail(jpeg), heic_cpu = CpuPerThumbnail(heic), png_cpu = CpuPerThumbnail(png);
    std::printf("one core per thumbnail:      JPEG %.1f ms, HEIC %.1f ms, PNG screenshot %.1f ms\n", jpeg_cpu * 1e3,
                heic_cpu * 1e3, png_cpu * 1e3);
    // The first screen's own bound: what its photos cost, whatever kinds
    // the roll's order puts there.
    int first_jpegs = 0, first_heics = 0, first_pngs = 0;
    for (int i = 0; i < sink.first_screen; ++i) {
        const wxString extension =
            static_cast<const Photo&>(*photos[static_cast<size_t>(i)]).file_name.AfterLast('.');
        ++(extension == "jpg" ? first_jpegs : extension == "heic" ? first_heics : first_pngs);
    }
    std::printf("first screen's bound:        %.3f s   (%d JPEG, %d HEIC, %d PNG on %u cores)\n",
                (first_jpegs * jpeg_cpu + first_heics * heic_cpu + first_pngs * png_cpu) / threads,
                first_jpegs, first_heics, first_pngs, threads);
    const double bound = (jpegs * jpeg_cpu + heics * heic_cpu + pngs * png_cpu) / threads;
    std::printf("bound on %u cores:           %.3f s   (%.3f s of it the JPEGs, %.3f s the screenshots)\n", threads,
                bound, jpegs * jpeg_cpu / threads, pngs * png_cpu / threads);
    return loaded == total ? 0 : 1;
}

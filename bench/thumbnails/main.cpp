// How long the thumbnails of a camera roll take: 500 twelve-megapixel JPEGs
// and 100 HEIC photos, both with embedded thumbnails as current iPhones
// write them. Prints the time to the first batch and to the end.
//
//   thumbnails-bench [--dir DIR] [--jpegs N] [--heics N] [--no-exif]
//
// --no-exif leaves the EXIF thumbnail out of the JPEGs, so that every one is
// decoded (scaled) from its image data.
//
// The photos are generated into DIR once and reused by later runs.
#include "domain/domain_ib.h"
#include "domain/heif_image_handler.h"
#include "domain/notification.h"
#include "domain/task_thread.h"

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

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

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

void MakeCopies(const fs::path& original, const fs::path& dir, const char* prefix, int count) {
    for (int i = 0; i < count; ++i) {
        const fs::path copy = dir / (std::string(prefix) + std::to_string(i) + original.extension().string());
        if (!fs::exists(copy)) fs::copy_file(original, copy);
    }
}

struct Sink : wxEvtHandler {
    Sink() {
        Bind(wxEVT_THREAD, [this](wxThreadEvent& event) {
            if (event.GetId() == kNotifyThumbnailBatch) {
                delete event.GetPayload<ThumbnailBatch*>();
                if (first_batch == Clock::time_point()) first_batch = Clock::now();
            } else if (event.GetId() == kNotifyThumbnailsDone) {
                end = Clock::now();
            }
        });
    }
    Clock::time_point first_batch, end;
};

}  // namespace

int main(int argc, char** argv) {
    fs::path dir = fs::temp_directory_path() / "quillory-thumbnails-bench";
    int jpegs = 500, heics = 100;
    bool exif = true;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--no-exif")) exif = false;
        else if (i + 1 >= argc) break;
        else if (!std::strcmp(argv[i], "--dir")) dir = argv[++i];
        else if (!std::strcmp(argv[i], "--jpegs")) jpegs = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--heics")) heics = std::atoi(argv[++i]);
    }
    wxInitializer initializer;
    wxInitAllImageHandlers();
    wxImage::AddHandler(new HeifImageHandler);

    fs::create_directories(dir);
    const fs::path jpeg = dir / (exif ? "original-exif.jpg" : "original.jpg");
    const fs::path heic = dir / "original.heic";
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
    const char* jpeg_prefix = exif ? "IMG_E" : "IMG_J";
    MakeCopies(jpeg, dir, jpeg_prefix, jpegs);
    MakeCopies(heic, dir, "IMG_H", heics);

    RecordList photos;
    for (int i = 0; i < jpegs + heics; ++i) {
        auto record = std::make_unique<Photo>();
        const bool is_jpeg = i < jpegs;
        record->path = (dir / ((is_jpeg ? jpeg_prefix : "IMG_H") + std::to_string(is_jpeg ? i : i - jpegs) +
                               (is_jpeg ? ".jpg" : ".heic")))
                           .string();
        photos.push_back(std::move(record));
    }

    Sink sink;
    const auto start = Clock::now();
    TaskThread::Start(new TaskParam{nullptr, &sink, nullptr, &photos}, &DomainIB::LoadThumbnails);
    while (sink.end == Clock::time_point()) {
        wxTheApp->ProcessPendingEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    int loaded = 0;
    for (const auto& record : photos) loaded += static_cast<const Photo&>(*record).thumbnail_image.IsOk();

    const auto seconds = [&](Clock::time_point t) {
        return std::chrono::duration<double>(t - start).count();
    };
    std::printf("photos: %d JPEG%s (%.1f MB each) + %d HEIC (%.1f MB each), %d thumbnails made\n", jpegs,
                exif ? " with EXIF thumbnail" : "", fs::file_size(jpeg) / 1e6, heics,
                fs::file_size(heic) / 1e6, loaded);
    std::printf("first batch of 20: %.3f s\n", seconds(sink.first_batch));
    std::printf("all %d:          %.3f s\n", jpegs + heics, seconds(sink.end));
    return loaded == jpegs + heics ? 0 : 1;
}

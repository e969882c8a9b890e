#include "domain/domain_ib.h"
#include "domain/exif_thumbnail.h"
#include "domain/heif_image_handler.h"
#include "domain/image_header_size.h"
#include "domain/notification.h"
#include "domain/task_group.h"
#include "domain/task_thread.h"
#include "domain/thumbnail_image.h"

#include "../support/event_pump.h"
#include "../support/exif_jpeg.h"
#include "../support/heic_writer.h"
#include "../support/memory_limit.h"
#include "../support/png_chunks.h"
#include "../support/temp_dir.h"

#include <gtest/gtest.h>
#include <turbojpeg.h>
#include <wx/image.h>
#include <wx/mstream.h>
#include <zlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

class ThumbnailTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        wxInitAllImageHandlers();
        if (!wxImage::FindHandler(kBitmapTypeHeif)) wxImage::AddHandler(new HeifImageHandler);
    }

    // A picture with a red left half and a blue right half.
    static wxImage TwoColours(int width, int height) {
        wxImage image(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                x < width / 2 ? image.SetRGB(x, y, 220, 20, 20) : image.SetRGB(x, y, 20, 20, 220);
        return image;
    }

    std::string Save(const wxImage& image, const std::string& name, wxBitmapType type) {
        const std::string path = dir_ / name;
        EXPECT_TRUE(image.SaveFile(path, type));
        return path;
    }

    // A progressive JPEG, which only libjpeg-turbo reads.
    std::string SaveProgressive(const wxImage& image, const std::string& name) {
        tjhandle encoder = tjInitCompress();
        unsigned char* jpeg = nullptr;
        unsigned long size = 0;
        EXPECT_EQ(tjCompress2(encoder, image.GetData(), image.GetWidth(), 0, image.GetHeight(), TJPF_RGB, &jpeg,
                              &size, TJSAMP_420, 85, TJFLAG_PROGRESSIVE),
                  0);
        const std::string path = dir_.Write(name, std::string(reinterpret_cast<char*>(jpeg), size));
        tjFree(jpeg);
        tjDestroy(encoder);
        return path;
    }

    TempDir dir_;
};

// A black PNG of one bit per pixel: 20000 x 20000 pixels fit in some tens
// of kilobytes, and decode to 1.2 GB of RGB.
std::string BlackPng(std::uint32_t width, std::uint32_t height) {
    std::string png = "\x89PNG\r\n\x1A\n";
    AppendPngChunk(&png, "IHDR", BigEndian32(width) + BigEndian32(height) + std::string("\x01\x00\x00\x00\x00", 5));
    z_stream stream{};
    deflateInit(&stream, Z_BEST_COMPRESSION);
    std::string row(1 + (width + 7) / 8, '\0');  // filter byte, then the bits
    std::string compressed;
    unsigned char out[64 * 1024];
    for (std::uint32_t y = 0; y <= height; ++y) {
        const bool last = y == height;
        stream.next_in = reinterpret_cast<Bytef*>(last ? nullptr : &row[0]);
        stream.avail_in = last ? 0 : static_cast<uInt>(row.size());
        do {
            stream.next_out = out;
            stream.avail_out = sizeof out;
            deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            compressed.append(reinterpret_cast<char*>(out), sizeof out - stream.avail_out);
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    AppendPngChunk(&png, "IDAT", compressed);
    AppendPngChunk(&png, "IEND", std::string());
    return png;
}

// A JPEG whose frame header claims another size than its data holds.
std::string JpegClaiming(const std::string& jpeg, std::uint16_t width, std::uint16_t height) {
    std::string lying = jpeg;
    const size_t frame = lying.find("\xFF\xC0");
    if (frame == std::string::npos) return std::string();
    lying[frame + 5] = static_cast<char>(height >> 8);
    lying[frame + 6] = static_cast<char>(height & 0xFF);
    lying[frame + 7] = static_cast<char>(width >> 8);
    lying[frame + 8] = static_cast<char>(width & 0xFF);
    return lying;
}

// `jpeg` with `bytes` of application segments after its start: its frame
// header then lies beyond the first read.
std::string WithLargeMetadata(const std::string& jpeg, size_t bytes) {
    std::string segments;
    while (segments.size() < bytes) {
        const size_t length = 65535;
        segments += std::string("\xFF\xEF", 2) + static_cast<char>(length >> 8) + static_cast<char>(length & 0xFF);
        segments += std::string(length - 2, 'm');
    }
    return jpeg.substr(0, 2) + segments + jpeg.substr(2);
}

struct BatchSink : wxEvtHandler {
    BatchSink() {
        Bind(wxEVT_THREAD, [this](wxThreadEvent& event) {
            if (event.GetId() == kNotifyThumbnailBatch) {
                const auto batch = event.GetPayload<ThumbnailBatch>();
                ranges.emplace_back(batch.first, batch.last);
                grids.push_back(batch.grid);
                lists.push_back(batch.records);
            } else if (event.GetId() == kNotifyThumbnailsDone) {
                done = true;
            }
        });
    }
    std::vector<std::pair<int, int>> ranges;
    std::vector<void*> grids;
    std::vector<RecordList*> lists;
    bool done = false;
};

}  // namespace

TEST_F(ThumbnailTest, BatchesFollowRecordOrderThenTheEnd) {
    const std::string png = Save(TwoColours(10, 10), "small.png", wxBITMAP_TYPE_PNG);
    int grid_tag = 0;
    for (const int count : {0, 7, 20, 45, 301}) {
        RecordList photos;
        for (int i = 0; i < count; ++i) {
            auto photo = std::make_unique<Photo>();
            photo->path = i % 2 ? png : dir_ / "missing.jpg";
            photos.push_back(std::move(photo));
        }
        BatchSink sink;
        ASSERT_TRUE(TaskThread::Start(new TaskParam{nullptr, &sink, &grid_tag, &photos},
                                      &DomainIB::LoadThumbnails));
        ASSERT_TRUE(PumpEventsUntil([&] { return sink.done; })) << count;
        // The grid appends each batch after the last: they come in record
        // order, one after another, none larger than 20, all before the end.
        int next = 0;
        for (const auto& [first, last] : sink.ranges) {
            EXPECT_EQ(first, next) << count;
            EXPECT_GE(last, first) << count;
            EXPECT_LE(last - first + 1, 20) << count;
            next = last + 1;
        }
        EXPECT_EQ(next, count);
        for (void* grid : sink.grids) EXPECT_EQ(grid, &grid_tag);
        for (RecordList* list : sink.lists) EXPECT_EQ(list, &photos);
        for (int i = 0; i < count; ++i) {
            const auto& photo = static_cast<const Photo&>(*photos[static_cast<size_t>(i)]);
            EXPECT_EQ(photo.thumbnail_image.IsOk(), i % 2 == 1) << i;
        }
    }
}

// A window closed while its photos are decoded: the task ends within
// moments, its pool's threads with it, and says nothing more.
TEST_F(ThumbnailTest, StoppingTheTaskEndsItsDecodingAtOnce) {
    const std::string jpeg = Save(TwoColours(2000, 1500), "big.jpg", wxBITMAP_TYPE_JPEG);
    RecordList photos;
    for (int i = 0; i < 2000; ++i) {
        auto photo = std::make_unique<Photo>();
        photo->path = jpeg;
        photos.push_back(std::move(photo));
    }
    BatchSink sink;
    TaskGroup tasks;
    ASSERT_TRUE(tasks.Start(new TaskParam{nullptr, &sink, nullptr, &photos}, &DomainIB::LoadThumbnails));
    ASSERT_TRUE(PumpEventsUntil([&] { return !sink.ranges.empty(); }));
    const auto asked = std::chrono::steady_clock::now();
    tasks.StopAndWait();
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(1));
    PumpEventsUntil([] { return false; }, std::chrono::seconds(0));
    EXPECT_FALSE(sink.done);
    int loaded = 0;
    for (const auto& photo : photos) loaded += static_cast<const Photo&>(*photo).thumbnail_image.IsOk();
    EXPECT_LT(loaded, 2000);
}

TEST_F(ThumbnailTest, JpegsAreDecodedAtTheSmallestScaleThatFillsTheCell) {
    struct Case {
        wxSize full;
        wxSize wanted;
        wxSize decoded;
    } cases[] = {
        {{4032, 3024}, {100, 75}, {504, 378}},   // a 12-megapixel photo: 1/8
        {{3024, 4032}, {75, 100}, {378, 504}},   // the same upright
        {{4032, 3024}, {160, 120}, {504, 378}},  // a message's picture box
        {{16000, 3000}, {100, 18}, {2000, 375}}, // a panorama
        {{800, 600}, {100, 75}, {100, 75}},      // 1/8 just fills it
        {{700, 525}, {100, 75}, {175, 132}},     // 1/8 would not: 1/4, rounded up
        {{120, 90}, {100, 75}, {105, 79}},       // 7/8
        {{100, 75}, {100, 75}, {100, 75}},       // already the cell's size
        {{50, 40}, {50, 40}, {50, 40}},          // smaller than the cell: as it is
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ThumbnailImage::JpegDecodeSize(c.full, c.wanted), c.decoded)
            << c.full.x << "x" << c.full.y << " for " << c.wanted.x << "x" << c.wanted.y;
    }
    // And the cell's size follows from the photo's, whatever size was decoded.
    for (const Case& c : {cases[0], cases[5], cases[6]}) {
        const std::string path = Save(TwoColours(c.full.x, c.full.y), "scaled.jpg", wxBITMAP_TYPE_JPEG);
        EXPECT_EQ(ThumbnailImage::Load(path, &DomainIB::FitThumbnailSize).GetSize(),
                  DomainIB::FitThumbnailSize(c.full.x, c.full.y))
            << c.full.x << "x" << c.full.y;
    }
}

TEST_F(ThumbnailTest, ReadsEveryPhotoFormatAtThumbnailSize) {
    const wxImage big = TwoColours(4000, 3000);
    struct Case {
        std::string path;
        wxSize size;
    } cases[] = {
        {Save(big, "large.jpg", wxBITMAP_TYPE_JPEG), {100, 75}},
        {SaveProgressive(big, "progressive.jpg"), {100, 75}},
        {Save(TwoColours(300, 400), "portrait.png", wxBITMAP_TYPE_PNG), {75, 100}},
        {Save(TwoColours(250, 199), "odd.jpg", wxBITMAP_TYPE_JPEG), {100, 99}},
        {Save(TwoColours(40, 30), "tiny.png", wxBITMAP_TYPE_PNG), {40, 30}},
        // The integer rule rounds each step: 640 x 480 gives 100 x 80.
        {Save(TwoColours(640, 480), "other.bmp", wxBITMAP_TYPE_BMP), {100, 80}},
    };
    for (const Case& c : cases) {
        const wxImage thumbnail = ThumbnailImage::Load(c.path, &DomainIB::FitThumbnailSize);
        ASSERT_TRUE(thumbnail.IsOk()) << c.path;
        EXPECT_EQ(thumbnail.GetSize(), c.size) << c.path;
        // The picture survives the scaling: red on the left, blue on the right.
        EXPECT_GT(thumbnail.GetRed(2, c.size.y / 2), 150) << c.path;
        EXPECT_GT(thumbnail.GetBlue(c.size.x - 3, c.size.y / 2), 150) << c.path;
    }
}

TEST_F(ThumbnailTest, ReadsHeicFromItsEmbeddedThumbnailWhenItFillsTheCell) {
    // The embedded thumbnails are green, the photo red and blue: the
    // thumbnail's colour tells which was decoded.
    wxImage green(800, 600);
    green.SetRGB(wxRect(0, 0, 800, 600), 20, 200, 20);
    struct Case {
        const char* name;
        int thumbnail_size;  // its longer side; 0 for none
        bool embedded_used;
    } cases[] = {
        {"large enough", 320, true},
        {"just above the cell", 120, true},
        {"too small for the cell", 64, false},
        {"none", 0, false},
    };
    for (const Case& c : cases) {
        const std::string path = dir_ / (std::string(c.name) + ".heic");
        if (!WriteHeic(TwoColours(800, 600), path, c.thumbnail_size, &green))
            GTEST_SKIP() << "no HEVC encoder to make test files";
        const wxImage thumbnail = ThumbnailImage::Load(path, &DomainIB::FitThumbnailSize);
        ASSERT_TRUE(thumbnail.IsOk()) << c.name;
        // The photo's own proportions, whichever was read.
        EXPECT_EQ(thumbnail.GetSize(), wxSize(100, 75)) << c.name;
        EXPECT_EQ(thumbnail.GetGreen(50, 37) > 150, c.embedded_used) << c.name;
        if (!c.embedded_used) {
            EXPECT_GT(thumbnail.GetRed(2, 37), 150) << c.name;
            EXPECT_GT(thumbnail.GetBlue(97, 37), 150) << c.name;
        }
    }
    // And wxImage reads HEIC like any other type, at full size.
    wxImage full;
    ASSERT_TRUE(full.LoadFile(dir_ / "none.heic", wxBITMAP_TYPE_ANY));
    EXPECT_EQ(full.GetSize(), wxSize(800, 600));
}

TEST_F(ThumbnailTest, UnreadableFilesGiveNoImage) {
    const std::string cases[] = {
        dir_ / "missing.jpg",
        dir_.Write("empty.jpg", ""),
        dir_.Write("garbage.jpg", "\xFF\xD8\xFF garbage that claims to be a JPEG"),
        dir_.Write("garbage.heic", std::string("\0\0\0\x18" "ftypheic\0\0\0\0mif1heic", 24) + "junk"),
        dir_.Write("text.png", "just text"),
    };
    for (const std::string& path : cases) {
        EXPECT_FALSE(ThumbnailImage::Load(path, &DomainIB::FitThumbnailSize).IsOk()) << path;
    }
    // A JPEG cut short still shows what arrived.
    const std::string whole = Save(TwoColours(800, 600), "whole.jpg", wxBITMAP_TYPE_JPEG);
    std::string bytes;
    {
        std::ifstream in(whole, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::string cut = dir_.Write("cut.jpg", bytes.substr(0, bytes.size() / 2));
    const wxImage partial = ThumbnailImage::Load(cut, &DomainIB::FitThumbnailSize);
    EXPECT_TRUE(!partial.IsOk() || partial.GetSize() == wxSize(100, 75));
}

TEST_F(ThumbnailTest, UsesTheEmbeddedExifThumbnailWhenItFits) {
    const std::string photo = EncodeJpeg(TwoColours(1600, 1200));
    auto green = [](int w, int h) {
        wxImage image(w, h);
        image.SetRGB(wxRect(0, 0, w, h), 20, 200, 20);
        return EncodeJpeg(image);
    };
    struct Case {
        const char* name;
        std::string bytes;
        bool embedded_used;
    } cases[] = {
        {"little endian", WithExifThumbnail(photo, green(160, 120)), true},
        {"big endian", WithExifThumbnail(photo, green(160, 120), true), true},
        {"too small", WithExifThumbnail(photo, green(80, 60)), false},
        {"other proportions", WithExifThumbnail(photo, green(160, 160)), false},
        {"no thumbnail", photo, false},
    };
    for (const Case& c : cases) {
        const wxImage thumbnail =
            ThumbnailImage::Load(dir_.Write("exif.jpg", c.bytes), &DomainIB::FitThumbnailSize);
        ASSERT_TRUE(thumbnail.IsOk()) << c.name;
        EXPECT_EQ(thumbnail.GetSize(), wxSize(100, 75)) << c.name;
        EXPECT_EQ(thumbnail.GetGreen(50, 37) > 150, c.embedded_used) << c.name;
    }
}

TEST_F(ThumbnailTest, ExifThumbnailIsFoundOnlyInsideTheBytes) {
    const std::string thumbnail = EncodeJpeg(wxImage(16, 12));
    const std::string good = WithExifThumbnail(EncodeJpeg(wxImage(64, 48)), thumbnail);
    auto find = [](const std::string& bytes) {
        return ExifThumbnail::Find(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    };
    const auto found = find(good);
    ASSERT_EQ(found.second, thumbnail.size());
    EXPECT_EQ(good.substr(found.first, found.second), thumbnail);

    // Every shortened copy: either nothing or a range inside the bytes.
    for (size_t cut = 0; cut < good.size(); cut += 7) {
        const auto partial = find(good.substr(0, cut));
        EXPECT_LE(partial.first + partial.second, cut) << cut;
    }
    // Offsets and counts that lie.
    std::string lying = good;
    const size_t tiff = good.find("II*");
    lying[tiff + 4] = char(0xFF);  // IFD0 far outside
    EXPECT_EQ(find(lying).second, 0u);
    lying = good;
    lying[tiff + 8] = char(0xFF);  // IFD0 claims 255 entries
    lying[tiff + 9] = char(0xFF);
    EXPECT_EQ(find(lying).second, 0u);
    lying = good;
    lying[tiff + 14 + 2 + 12 + 8] = char(0xF0);  // thumbnail length beyond the end
    lying[tiff + 14 + 2 + 12 + 11] = char(0x7F);
    EXPECT_EQ(find(lying).second, 0u);
    EXPECT_EQ(find("").second, 0u);
    EXPECT_EQ(find("\xFF\xD8").second, 0u);
}

// Files whose headers claim pictures of gigabytes, and files that are no
// picture at all, are refused before any decoder allocates for them; each
// runs in a child whose memory is watched, so that a lost bound fails here
// instead of making the machine swap.
TEST_F(ThumbnailTest, HostileFilesAreRefusedBeforeDecoding) {
    const std::string small_jpeg = EncodeJpeg(TwoColours(64, 48));
    const std::string sparse = dir_.Write("video.mov", std::string("\0\0\0\x14" "ftypqt  \0\0\0\0qt  ", 20));
    std::filesystem::resize_file(sparse, 600u << 20);  // no disk is used: a hole
    struct Case {
        const char* name;
        std::string path;
        bool reads;
    } cases[] = {
        {"a JPEG claiming 40000 x 40000", dir_.Write("huge.jpg", JpegClaiming(small_jpeg, 40000, 40000)), false},
        {"a PNG of 20000 x 20000", dir_.Write("huge.png", BlackPng(20000, 20000)), false},
        {"a 600 MB file", sparse, false},
        {"a small video", dir_.Write("small.mov", std::string("\0\0\0\x14" "ftypqt  \0\0\0\0qt  ", 20) + "moov"),
         false},
        // Bounded, not blind: photos within the bounds still read.
        {"a JPEG whose frame follows 200 KB of metadata",
         dir_.Write("metadata.jpg", WithLargeMetadata(EncodeJpeg(TwoColours(400, 300)), 200 << 10)), true},
        {"a PNG of 2000 x 2000", dir_.Write("black.png", BlackPng(2000, 2000)), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(memory_limit::RunsWithin(192u << 20, [&] {
            const wxImage thumbnail = ThumbnailImage::Load(c.path, &DomainIB::FitThumbnailSize);
            return thumbnail.IsOk() == c.reads && (!c.reads || thumbnail.GetWidth() == 100);
        }));
    }
}

TEST_F(ThumbnailTest, VideosAndHugeFilesAreNotOpened) {
    const std::string photo = Save(TwoColours(40, 30), "photo.jpg", wxBITMAP_TYPE_JPEG);
    const std::string large = dir_.Write("large.jpg", "\xFF\xD8\xFF");
    std::filesystem::resize_file(large, ThumbnailImage::kMostFileBytes + 1);
    struct Case {
        const char* file_name;
        std::string path;
        bool opened;
    } cases[] = {
        {"IMG_0001.JPG", photo, true},
        {"IMG_0002.MOV", photo, false},
        {"clip.mp4", photo, false},
        {"IMG_0003.JPG", large, false},
        {"IMG_0004.HEIC", dir_ / "missing.heic", true},  // opening finds out
        {"MOV", photo, true},                              // no extension
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ThumbnailImage::IsWorthOpening(c.file_name, c.path), c.opened) << c.file_name;
    }
}

// The pixel sizes that headers declare; a header cut short or of another
// format tells none.
TEST_F(ThumbnailTest, ImageHeadersTellTheirSizes) {
    const auto size_of = [](const std::string& bytes) {
        const auto header =
            ReadImageHeaderSize(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        return header ? wxSize(static_cast<int>(header->width), static_cast<int>(header->height)) : wxSize();
    };
    const auto encoded = [](const wxImage& image, wxBitmapType type) {
        wxMemoryOutputStream out;
        EXPECT_TRUE(image.SaveFile(out, type));
        std::string bytes(out.GetSize(), '\0');
        out.CopyTo(&bytes[0], bytes.size());
        return bytes;
    };
    const wxImage picture = TwoColours(300, 200);
    const std::string png = encoded(picture, wxBITMAP_TYPE_PNG);
    struct Case {
        const char* name;
        std::string bytes;
        wxSize size;
    } cases[] = {
        {"JPEG", EncodeJpeg(picture), {300, 200}},
        {"JPEG claiming more", JpegClaiming(EncodeJpeg(picture), 40000, 30000), {40000, 30000}},
        {"PNG", png, {300, 200}},
        {"PNG cut in its header", png.substr(0, 20), {}},
        {"GIF", std::string("GIF89a\x2C\x01\xC8\x00\xF7\x00\x00", 13), {300, 200}},
        {"BMP", encoded(picture, wxBITMAP_TYPE_BMP), {300, 200}},
        {"TIFF", encoded(picture, wxBITMAP_TYPE_TIFF), {300, 200}},
        {"text", "just some text", {}},
        {"nothing", "", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(size_of(c.bytes), c.size) << c.name;
    EXPECT_TRUE(MayDecode(10000, 10000));
    EXPECT_FALSE(MayDecode(10000, 10001));
    EXPECT_FALSE(MayDecode(0, 10));
    EXPECT_FALSE(MayDecode(UINT32_MAX, UINT32_MAX));
}

#include "domain/jpeg_eighth.h"

#include <gtest/gtest.h>
#include <turbojpeg.h>

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>
#include <cstdio>
#include <cstdlib>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

// How a test JPEG is written, through libjpeg's own encoder, which sets
// every option cameras and editors use.
struct Encoding {
    int width = 64, height = 48;
    bool grey = false;
    int luma_h = 2, luma_v = 2;  // the chroma is 1 x 1
    int restart_mcus = 0;
    int quality = 85;
    bool optimized_tables = false;
    bool progressive = false;
    bool arithmetic = false;
    J_COLOR_SPACE stored_as = JCS_YCbCr;
};

// Gradients with noise: every block has AC terms, the colours vary.
std::vector<unsigned char> PhotoPixels(int width, int height, int channels) {
    std::vector<unsigned char> pixels(size_t(width) * height * channels);
    std::mt19937 random(5);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int noise = static_cast<int>(random() % 32);
            unsigned char* pixel = &pixels[(size_t(y) * width + x) * channels];
            for (int c = 0; c < channels; ++c)
                pixel[c] = static_cast<unsigned char>(
                    (x * 255 / width * (c != 1) + y * 255 / height * (c != 0) + noise) / 2);
        }
    }
    return pixels;
}

std::string Encode(const Encoding& how) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    const int channels = how.grey ? 1 : 3;
    info.image_width = static_cast<JDIMENSION>(how.width);
    info.image_height = static_cast<JDIMENSION>(how.height);
    info.input_components = channels;
    info.in_color_space = how.grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&info);
    if (!how.grey) {
        jpeg_set_colorspace(&info, how.stored_as);
        if (how.stored_as == JCS_YCbCr) {
            info.comp_info[0].h_samp_factor = how.luma_h;
            info.comp_info[0].v_samp_factor = how.luma_v;
        }
    }
    jpeg_set_quality(&info, how.quality, TRUE);
    info.restart_interval = static_cast<unsigned>(how.restart_mcus);
    info.optimize_coding = how.optimized_tables;
    info.arith_code = how.arithmetic;
    if (how.progressive) jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    const std::vector<unsigned char> pixels = PhotoPixels(how.width, how.height, channels);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row =
            const_cast<unsigned char*>(&pixels[size_t(info.next_scanline) * how.width * channels]);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string bytes(reinterpret_cast<char*>(out), size);
    std::free(out);
    return bytes;
}

Encoding With(void (*change)(Encoding&)) {
    Encoding how;
    change(how);
    return how;
}

std::optional<RgbPixels> Decode(const std::string& jpeg) {
    return DecodeJpegEighth(reinterpret_cast<const unsigned char*>(jpeg.data()), jpeg.size());
}

// What libjpeg-turbo makes of the same file at an eighth, as the thumbnails
// asked of it before.
std::vector<unsigned char> TurboEighth(const std::string& jpeg, int width, int height) {
    std::vector<unsigned char> rgb(size_t(width) * height * 3);
    tjhandle decoder = tjInitDecompress();
    EXPECT_EQ(tjDecompress2(decoder, reinterpret_cast<const unsigned char*>(jpeg.data()),
                            static_cast<unsigned long>(jpeg.size()), rgb.data(), width, 0, height,
                            TJPF_RGB, TJFLAG_FASTDCT),
              0)
        << tjGetErrorStr2(decoder);
    tjDestroy(decoder);
    return rgb;
}

}  // namespace

// The pictures libjpeg-turbo makes at an eighth. Pixel for pixel where the
// chroma has a block for every pixel (grey, 4:4:4). Where the chroma is
// subsampled, libjpeg-turbo still draws each chroma block's 2 x 2 detail
// from its AC terms, which this reader skips: there the means of each
// chroma block's pixels are the same.
TEST(JpegEighthTest, MakesLibjpegTurbosEighth) {
    struct Case {
        const char* name;
        Encoding how;
    } cases[] = {
        {"4:2:0, as cameras write", {}},
        {"4:2:2", With([](Encoding& e) {
             e.luma_h = 2;
             e.luma_v = 1;
         })},
        {"4:4:4", With([](Encoding& e) {
             e.luma_h = 1;
             e.luma_v = 1;
         })},
        {"grey", With([](Encoding& e) { e.grey = true; })},
        {"edges in no block's multiple", With([](Encoding& e) {
             e.width = 333;
             e.height = 251;
         })},
        {"one pixel", With([](Encoding& e) {
             e.width = 1;
             e.height = 1;
         })},
        {"restart marker every MCU", With([](Encoding& e) { e.restart_mcus = 1; })},
        {"restart markers, 4:4:4", With([](Encoding& e) {
             e.width = 200;
             e.height = 120;
             e.luma_h = 1;
             e.luma_v = 1;
             e.restart_mcus = 7;
         })},
        {"grey with restarts", With([](Encoding& e) {
             e.width = 90;
             e.height = 70;
             e.grey = true;
             e.restart_mcus = 3;
         })},
        // Every coefficient kept: long codes with long values, past the lookup.
        {"quality 100", With([](Encoding& e) {
             e.luma_h = 1;
             e.luma_v = 1;
             e.quality = 100;
         })},
        {"the encoder's own tables", With([](Encoding& e) {
             e.width = 160;
             e.height = 90;
             e.quality = 97;
             e.optimized_tables = true;
         })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string jpeg = Encode(c.how);
        const std::optional<RgbPixels> eighth = Decode(jpeg);
        ASSERT_TRUE(eighth);
        const int width = eighth->width, height = eighth->height;
        ASSERT_EQ(width, (c.how.width + 7) / 8);
        ASSERT_EQ(height, (c.how.height + 7) / 8);
        const std::vector<unsigned char> expected = TurboEighth(jpeg, width, height);
        const int box_width = c.how.grey ? 1 : c.how.luma_h,
                  box_height = c.how.grey ? 1 : c.how.luma_v;
        double most = 0;
        for (int top = 0; top < height; top += box_height) {
            for (int left = 0; left < width; left += box_width) {
                for (int channel = 0; channel < 3; ++channel) {
                    double difference = 0;
                    int pixels = 0;
                    for (int y = top; y < std::min(height, top + box_height); ++y) {
                        for (int x = left; x < std::min(width, left + box_width); ++x, ++pixels) {
                            const size_t at = (size_t(y) * width + x) * 3 + channel;
                            difference += int(eighth->rgb.get()[at]) - int(expected[at]);
                        }
                    }
                    most = std::max(most, std::fabs(difference / pixels));
                }
            }
        }
        // libjpeg-turbo rounds each pixel of its chroma and each colour a
        // level either way.
        EXPECT_LE(most, 1.5);
    }
}

// JPEGs of other kinds, and damaged ones, are refused whole: libjpeg-turbo
// then decodes them as it always did, showing what a cut-short photo holds.
TEST(JpegEighthTest, RefusesWhatItDoesNotReadExactly) {
    const std::string good = Encode(With([](Encoding& e) {
        e.width = 160;
        e.height = 120;
        e.restart_mcus = 4;
    }));
    ASSERT_TRUE(Decode(good));
    const size_t scan = good.find("\xFF\xDA");
    const size_t first_restart = good.find("\xFF\xD0", scan);
    ASSERT_NE(first_restart, std::string::npos);
    auto replaced = [&](size_t at, const std::string& bytes) {
        std::string copy = good;
        copy.replace(at, bytes.size(), bytes);
        return copy;
    };
    const size_t frame = good.find("\xFF\xC0");
    const size_t tables = good.find("\xFF\xC4");
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"progressive", Encode(With([](Encoding& e) { e.progressive = true; }))},
        {"arithmetic-coded", Encode(With([](Encoding& e) { e.arithmetic = true; }))},
        {"stored as RGB", Encode(With([](Encoding& e) { e.stored_as = JCS_RGB; }))},
        {"cut in its data", good.substr(0, good.size() * 2 / 3)},
        {"cut before its scan", good.substr(0, scan + 4)},
        {"a restart marker missing", replaced(first_restart, std::string("\x12\x34", 2))},
        {"a restart marker out of turn", replaced(first_restart, "\xFF\xD3")},
        {"twelve bits a sample", replaced(frame + 4, "\x0C")},
        {"larger than may be decoded", replaced(frame + 5, "\xFF\xFF\xFF\xFF")},
        {"no height", replaced(frame + 5, std::string("\0\0", 2))},
        // The first table (DC, luminance) with three codes of two bits and
        // three of three, where only two of three fit after them.
        {"an overfull Huffman table", replaced(tables + 6, "\x03\x03")},
        {"not a JPEG", "\x89PNG\r\n\x1A\n"},
        {"nothing", ""},
    };
    for (const Case& c : cases) EXPECT_FALSE(Decode(c.bytes)) << c.name;
}

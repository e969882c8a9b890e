#include "domain/png_pixels.h"
#include "domain/domain_ib.h"
#include "domain/thumbnail_image.h"

#include "../support/png_chunks.h"
#include "../support/temp_dir.h"

#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/mstream.h>
#include <zlib.h>

#include <cstring>
#include <random>
#include <string>

namespace {

class PngPixelsTest : public testing::Test {
protected:
    static void SetUpTestSuite() { wxInitAllImageHandlers(); }
    TempDir dir_;
};

// Noise over gradients, so that an encoder's adaptive filtering uses every
// filter, at a width that is no multiple of anything.
wxImage Noisy(int width, int height, bool with_alpha) {
    wxImage image(width, height, false);
    std::mt19937 random(3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int noise = static_cast<int>(random() % 40);
            image.SetRGB(x, y, static_cast<unsigned char>(x * 4 + noise),
                         static_cast<unsigned char>(y * 3 + noise),
                         static_cast<unsigned char>(noise * 6));
        }
    }
    if (with_alpha) image.InitAlpha();  // opaque
    return image;
}

std::string Encode(wxImage image, int filter = -1) {
    if (filter >= 0) image.SetOption(wxIMAGE_OPTION_PNG_FILTER, filter);
    wxMemoryOutputStream out;
    EXPECT_TRUE(image.SaveFile(out, wxBITMAP_TYPE_PNG));
    std::string bytes(out.GetLength(), '\0');
    out.CopyTo(&bytes[0], bytes.size());
    return bytes;
}

std::optional<RgbPixels> Decode(const std::string& png) {
    return DecodeSimplePng(reinterpret_cast<const unsigned char*>(png.data()), png.size());
}

// A PNG of 2 x 2 RGB pixels from its rows as stored (each with its filter
// byte), with `extra` chunks before the image data.
std::string HandMade(const std::string& rows, const std::string& extra = std::string(),
                     char interlace = 0) {
    std::string png = "\x89PNG\r\n\x1A\n";
    AppendPngChunk(
        &png, "IHDR",
        BigEndian32(2) + BigEndian32(2) + std::string("\x08\x02\x00\x00", 4) + interlace);
    png += extra;
    uLongf size = compressBound(static_cast<uLong>(rows.size()));
    std::string compressed(size, '\0');
    compress(reinterpret_cast<Bytef*>(&compressed[0]), &size,
             reinterpret_cast<const Bytef*>(rows.data()), static_cast<uLong>(rows.size()));
    compressed.resize(size);
    AppendPngChunk(&png, "IDAT", compressed);
    AppendPngChunk(&png, "IEND", std::string());
    return png;
}

const std::string kPlainRows =
    std::string("\0\1\2\3\4\5\6", 7) + std::string("\0\7\10\11\12\13\14", 7);

}  // namespace

// Every filter, RGB and opaque RGBA: the same pixels as wx's own decoder.
TEST_F(PngPixelsTest, DecodesScreenshotPngsAsWxDoes) {
    // The encoder's own choice, then libpng's flags for none, sub, up,
    // average and Paeth, which wx passes on.
    const int filters[] = {-1, 0x08, 0x10, 0x20, 0x40, 0x80};
    for (const bool with_alpha : {false, true}) {
        for (const int filter : filters) {
            SCOPED_TRACE(testing::Message() << "alpha " << with_alpha << ", filter " << filter);
            const std::string png = Encode(Noisy(61, 37, with_alpha), filter);
            wxMemoryInputStream stream(png.data(), png.size());
            const wxImage expected(stream, wxBITMAP_TYPE_PNG);
            ASSERT_TRUE(expected.IsOk());
            const std::optional<RgbPixels> decoded = Decode(png);
            ASSERT_TRUE(decoded);
            ASSERT_EQ(decoded->width, 61);
            ASSERT_EQ(decoded->height, 37);
            EXPECT_EQ(std::memcmp(decoded->rgb.get(), expected.GetData(), 61 * 37 * 3), 0);
        }
    }
}

// What this decoder leaves alone is still read by wx's, as before it.
TEST_F(PngPixelsTest, OtherPngsAreLeftToTheGeneralDecoder) {
    wxImage grey = Noisy(40, 30, false), deep = grey, transparent = Noisy(40, 30, true);
    wxImage palette(40, 30);  // black, and a few colours wx can list
    palette.SetRGB(wxRect(0, 0, 20, 30), 200, 30, 30);
    palette.SetOption(wxIMAGE_OPTION_PNG_FORMAT, wxPNG_TYPE_PALETTE);
    grey.SetOption(wxIMAGE_OPTION_PNG_FORMAT, wxPNG_TYPE_GREY);
    deep.SetOption(wxIMAGE_OPTION_PNG_BITDEPTH, 16);
    transparent.SetAlpha(5, 5, 0);
    struct Case {
        const char* name;
        std::string png;
    } cases[] = {
        {"palette", Encode(palette)},
        {"grey", Encode(grey)},
        {"sixteen bits", Encode(deep)},
        {"a transparent pixel", Encode(transparent)},
        {"a transparent colour", HandMade(kPlainRows,
                                          [] {
                                              std::string chunk;
                                              AppendPngChunk(&chunk, "tRNS",
                                                             std::string("\0\1\0\2\0\3", 6));
                                              return chunk;
                                          }())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(Decode(c.png));
        const wxImage thumbnail = ThumbnailImage::Load(wxString(dir_.Write("other.png", c.png)),
                                                       &DomainIB::FitThumbnailSize);
        EXPECT_TRUE(thumbnail.IsOk());
    }
}

TEST_F(PngPixelsTest, DamagedOrForeignBytesAreRefused) {
    const std::string good = HandMade(kPlainRows);
    ASSERT_TRUE(Decode(good));
    std::string overrun = good;
    overrun[sizeof "\x89PNG\r\n\x1A\n" - 1 + 25] = '\x7F';  // the IDAT's length, far past the end
    const std::string cases[] = {
        std::string(),
        std::string("\x89PNG\r\n\x1A\n", 8),
        "not a picture at all, just some text long enough to hold a header",
        good.substr(0, good.size() - 12),  // no IEND
        good.substr(0, good.size() / 2),   // cut inside the image data
        overrun,
        HandMade(kPlainRows.substr(0, 10)),                     // a short row
        HandMade(kPlainRows + std::string(7, '\0')),            // a row too many
        HandMade(std::string("\5", 1) + kPlainRows.substr(1)),  // no such filter
        HandMade(kPlainRows, std::string(), 1),                 // interlaced
        Encode(Noisy(3, 3, false))
            .replace(16, 8, BigEndian32(40000) + BigEndian32(40000)),  // beyond the cap
    };
    for (const std::string& png : cases)
        EXPECT_FALSE(Decode(png)) << testing::PrintToString(png.substr(0, 40));
}

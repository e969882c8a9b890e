/*
 * Decodes a Huffman-coded sequential JPEG to one RGB pixel per 8 x 8 block by reading only DC
 * coefficients. DecodeJpegEighth walks the marker segments and fills one Frame from the frame
 * header and the Huffman, quantisation and restart segments, in whatever order they come. At the
 * scan header, ReadScanHeader puts the components in scan order, and DecodeScan decodes every
 * block's DC through the jpeg_entropy helpers, skipping the AC terms. Picture then turns each
 * block's mean into RGB. Anything unhandled ends in nullopt rather than a partial picture.
 */
#include "domain/jpeg_eighth.h"

#include "domain/image_header_size.h"
#include "domain/jpeg_entropy.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using jpeg::EntropyBits;
using jpeg::HuffmanTable;
using jpeg::kBlockCoefficients;

// Checked in DecodeScan; 4:2:0 colour, for example, takes 4 + 1 + 1 = 6 blocks.
constexpr int kMostBlocksPerMcu = 10;  // what the format allows an interleaved scan
constexpr int kMostSamplingFactor = 4;

std::uint16_t BigEndian16(const unsigned char* bytes) {
    return static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1]);
}

// One colour component, holding its frame header fields, the tables its scan names and the DC of
// every block it covers. Whole MCUs are included, so a row may hold blocks past the picture's
// edge.
struct Component {
    int frame_index = 0;  // 0 for Y (or grey), 1 for Cb, 2 for Cr
    int id = 0, h = 1, v = 1, quant = 0;
    int dc_table = 0, ac_table = 0;
    // The running DC value: each block's coded difference is added to it, and it returns to 0 at
    // each restart marker.
    int predictor = 0;
    int blocks_wide = 0, blocks_high = 0;
    std::vector<std::int16_t> dc;  // each block's DC coefficient, rows of blocks
};

struct Frame {
    int width = 0, height = 0;
    int max_h = 1, max_v = 1;
    std::vector<Component> components;
    // By table number 0 to 3: each table's DC step and whether a DQT segment has set it. A later
    // table of the same number overwrites the earlier one.
    std::array<std::int32_t, 4> dc_quant{};
    std::array<bool, 4> quant_defined{};
    std::array<HuffmanTable, 4> dc_tables, ac_tables;
    // MCUs between restart markers, from a DRI segment; 0 means none.
    int restart_interval = 0;
};

// `body` starts after the length field: precision, height, width, component count, then three
// bytes a component, so three components need exactly 15 bytes. MayDecode also refuses a zero
// width or height.
bool ReadFrameHeader(const unsigned char* body, size_t length, Frame* frame) {
    if (length < 6 || body[0] != 8) return false;  // eight bits a sample only
    frame->height = BigEndian16(body + 1);
    frame->width = BigEndian16(body + 3);
    const int count = body[5];
    // A height of 0 is given later by a DNL marker, which cameras never write.
    if ((count != 1 && count != 3) || length != 6 + 3 * size_t(count) ||
        !MayDecode(std::uint64_t(frame->width), std::uint64_t(frame->height)))
        return false;
    for (int i = 0; i < count; ++i) {
        const unsigned char* fields = body + 6 + 3 * i;
        Component component;
        component.frame_index = i;
        component.id = fields[0];
        component.h = fields[1] >> 4;
        component.v = fields[1] & 15;
        component.quant = fields[2];
        // A factor of 0 would divide by zero in DecodeScan, and a table number above 3 would index
        // past the four quantisation tables.
        if (component.h < 1 || component.h > kMostSamplingFactor || component.v < 1 ||
            component.v > kMostSamplingFactor || component.quant > 3)
            return false;
        // Ids must differ, so that the scan header names each component unambiguously.
        for (const Component& other : frame->components) {
            if (other.id == component.id) return false;
        }
        frame->max_h = std::max(frame->max_h, component.h);
        frame->max_v = std::max(frame->max_v, component.v);
        frame->components.push_back(component);
    }
    // Components named R, G and B hold RGB, which libjpeg detects; the
    // colours here are converted from YCbCr.
    if (count == 3 && frame->components[0].id == 'R' && frame->components[1].id == 'G' &&
        frame->components[2].id == 'B')
        return false;
    return true;
}

// A segment may hold several tables. Each is a class and number byte, 16 counts of codes by
// length, then its symbols, so one with 12 symbols takes 29 bytes. Only AC tables (class 1) get
// the skip lookup; DC symbols go through DecodeSymbol alone.
bool ReadHuffmanTables(const unsigned char* body, size_t length, Frame* frame) {
    while (length > 0) {
        if (length < 17) return false;
        const int kind = body[0] >> 4, number = body[0] & 15;
        if (kind > 1 || number > 3) return false;
        int value_count = 0;
        for (int i = 1; i <= 16; ++i) value_count += body[i];
        // At most 256 symbols fit the table's values array.
        if (value_count > 256 || length < 17 + size_t(value_count)) return false;
        HuffmanTable& table = kind == 0 ? frame->dc_tables[number] : frame->ac_tables[number];
        if (!jpeg::BuildHuffman(body + 1, body + 17, value_count, &table)) return false;
        if (kind == 1) jpeg::BuildSkipLookup(&table);
        body += 17 + value_count;
        length -= 17 + value_count;
    }
    return true;
}

// Only each table's first entry is kept: in zigzag order, the DC's.
bool ReadQuantTables(const unsigned char* body, size_t length, Frame* frame) {
    while (length > 0) {
        const int precision = body[0] >> 4, number = body[0] & 15;
        // An 8-bit table (precision 0) takes 65 bytes and a 16-bit one 129; the entry right after
        // the number byte is the DC step.
        const size_t table_length = 1 + kBlockCoefficients * size_t(precision + 1);
        if (precision > 1 || number > 3 || length < table_length) return false;
        frame->dc_quant[number] = precision == 0 ? body[1] : BigEndian16(body + 1);
        frame->quant_defined[number] = true;
        body += table_length;
        length -= table_length;
    }
    return true;
}

// The scan header, when it is the one interleaved sequential scan of every
// component with tables all defined. Puts the components in scan order.
bool ReadScanHeader(const unsigned char* body, size_t length, Frame* frame) {
    // The scan must name every frame component: a count byte, two bytes a component and three
    // selection bytes, so 10 bytes for three components.
    const size_t count = frame->components.size();
    if (length != 4 + 2 * count || body[0] != count) return false;
    std::vector<Component> ordered;
    for (size_t i = 0; i < count; ++i) {
        const unsigned char* fields = body + 1 + 2 * i;
        const auto found = std::find_if(frame->components.begin(), frame->components.end(),
                                        [&](const Component& c) { return c.id == fields[0]; });
        if (found == frame->components.end()) return false;
        Component component = *found;
        component.id = -1;  // taken: a second reference finds nothing
        found->id = -1;
        component.dc_table = fields[1] >> 4;
        component.ac_table = fields[1] & 15;
        // Table numbers above 3 would index past the four tables, and each named table must have
        // been defined by an earlier segment.
        if (component.dc_table > 3 || component.ac_table > 3 ||
            !frame->dc_tables[component.dc_table].defined ||
            !frame->ac_tables[component.ac_table].defined || !frame->quant_defined[component.quant])
            return false;
        ordered.push_back(component);
    }
    const unsigned char* selection = body + 1 + 2 * count;
    // Spectral selection 0 to 63 with no successive approximation: a sequential scan of every
    // coefficient.
    if (selection[0] != 0 || selection[1] != kBlockCoefficients - 1 || selection[2] != 0)
        return false;
    // From here on the components are in scan order, and frame_index keeps their frame order for
    // Picture.
    frame->components = std::move(ordered);
    return true;
}

// One block: its DC difference added to the component's predictor, its AC
// coefficients skipped. False for bits that are no code.
inline bool DecodeBlock(EntropyBits& bits, const HuffmanTable& dc, const HuffmanTable& ac,
                        Component* component, size_t block) {
    // One fill gives 56 bits or more: enough for the DC code, at most 16 bits, plus its value of
    // up to 15.
    bits.Fill();
    const int size = jpeg::DecodeSymbol(bits, dc);
    if (size < 0 || size > 15) return false;
    if (size > 0) {
        // Extend makes the value bits a signed difference; for example the 3 bits 010 give -5.
        component->predictor += jpeg::Extend(bits.Peek(size), size);
        bits.Skip(size);
    }
    // libjpeg keeps coefficients in 16 bits; beyond them the data are corrupt.
    if (component->predictor < INT16_MIN || component->predictor > INT16_MAX) return false;
    component->dc[block] = static_cast<std::int16_t>(component->predictor);
    return jpeg::SkipCoefficients(bits, ac);
}

bool DecodeScan(const unsigned char* data, size_t size, size_t at, Frame* frame) {
    EntropyBits bits(data, size, at);
    const bool interleaved = frame->components.size() > 1;
    int mcus_wide, mcus_high;
    if (interleaved) {
        int blocks_per_mcu = 0;
        for (const Component& component : frame->components) {
            // A factor of 3 beside a largest of 4 is refused, as is 2 beside 3.
            if (frame->max_h % component.h != 0 || frame->max_v % component.v != 0) return false;
            blocks_per_mcu += component.h * component.v;
        }
        if (blocks_per_mcu > kMostBlocksPerMcu) return false;
        // An MCU covers 8 x max_h by 8 x max_v pixels, rounded up, so 1000 pixels wide with a
        // largest factor of 2 gives 63 MCUs.
        mcus_wide = (frame->width + 8 * frame->max_h - 1) / (8 * frame->max_h);
        mcus_high = (frame->height + 8 * frame->max_v - 1) / (8 * frame->max_v);
    } else {
        // A single component's scan has a block to a unit, whatever its factors.
        frame->components[0].h = frame->components[0].v = 1;
        frame->max_h = frame->max_v = 1;
        // One block an MCU: 1000 pixels wide gives 125.
        mcus_wide = (frame->width + 7) / 8;
        mcus_high = (frame->height + 7) / 8;
    }
    for (Component& component : frame->components) {
        // With 63 MCUs across, Y at factor 2 gets 126 blocks a row and chroma at factor 1 gets 63.
        component.blocks_wide = mcus_wide * component.h;
        component.blocks_high = mcus_high * component.v;
        component.dc.assign(size_t(component.blocks_wide) * size_t(component.blocks_high), 0);
    }
    int restarts = 0;
    for (int row = 0; row < mcus_high; ++row) {
        for (int column = 0; column < mcus_wide; ++column) {
            const int mcu = row * mcus_wide + column;
            // With an interval of 4, a marker is expected before MCUs 4, 8, 12 and so on, counted
            // across rows, and every predictor starts again from 0.
            if (frame->restart_interval > 0 && mcu > 0 && mcu % frame->restart_interval == 0) {
                if (!bits.Restart(restarts++)) return false;
                for (Component& component : frame->components) component.predictor = 0;
            }
            for (Component& component : frame->components) {
                const HuffmanTable& dc = frame->dc_tables[component.dc_table];
                const HuffmanTable& ac = frame->ac_tables[component.ac_table];
                // Within an MCU, a component's blocks come as v rows of h blocks, each placed in
                // the component's own grid.
                for (int y = 0; y < component.v; ++y) {
                    const size_t block_row =
                        size_t(row * component.v + y) * size_t(component.blocks_wide);
                    for (int x = 0; x < component.h; ++x) {
                        if (!DecodeBlock(bits, dc, ac, &component,
                                         block_row + size_t(column * component.h + x)))
                            return false;
                    }
                }
            }
        }
        // Checked once per row of MCUs: a row that took padded zero bits as data was cut short.
        if (bits.RanOut()) return false;
    }
    return true;
}

// A block's mean sample: what libjpeg's 1 x 1 inverse DCT gives.
int BlockMean(std::int32_t dc, std::int32_t quant) {
    // The dequantised DC over 8, rounded, then shifted up by 128: a DC of 10 with a step of 16
    // gives 148, and -10 gives 108.
    const std::int64_t scaled = (std::int64_t{dc} * quant + 4) >> 3;
    return static_cast<int>(std::clamp<std::int64_t>(scaled + 128, 0, 255));
}

constexpr int kScaleBits = 16;
constexpr int kHalf = 1 << (kScaleBits - 1);
// Rounds a factor to 16-bit fixed point, so 1.402 becomes 91881.
constexpr int Fixed(double x) { return static_cast<int>(x * (1 << kScaleBits) + 0.5); }
constexpr int kCrToR = Fixed(1.40200), kCbToB = Fixed(1.77200);
constexpr int kCbToG = -Fixed(0.34414), kCrToG = -Fixed(0.71414);

unsigned char Clamp(int value) { return static_cast<unsigned char>(std::clamp(value, 0, 255)); }

RgbPixels::Plane Picture(const Frame& frame, int width, int height) {
    // Three bytes per output pixel; on a failed allocation the empty plane is returned, and the
    // caller refuses it.
    RgbPixels::Plane rgb(
        static_cast<unsigned char*>(std::malloc(size_t(width) * size_t(height) * 3)));
    if (!rgb) return rgb;
    unsigned char* out = rgb.get();
    if (frame.components.size() == 1) {
        const Component& grey = frame.components[0];
        const std::int32_t quant = frame.dc_quant[grey.quant];
        // `width` is at most blocks_wide, so each output row reads only its own row's blocks.
        for (int y = 0; y < height; ++y) {
            const std::int16_t* row = grey.dc.data() + size_t(y) * size_t(grey.blocks_wide);
            for (int x = 0; x < width; ++x, out += 3)
                out[0] = out[1] = out[2] = static_cast<unsigned char>(BlockMean(row[x], quant));
        }
        return rgb;
    }
    // Y, Cb and Cr in the frame's order, whatever order the scan took; each
    // block's mean once, and for subsampled chroma the block that covers
    // each column.
    std::vector<std::uint8_t> means[3];
    std::vector<size_t> columns[3];
    const Component* planes[3] = {};
    // frame_index undoes the scan's reordering, putting Y, Cb and Cr back at 0, 1 and 2.
    for (const Component& component : frame.components) planes[component.frame_index] = &component;
    for (int c = 0; c < 3; ++c) {
        const Component& plane = *planes[c];
        const std::int32_t quant = frame.dc_quant[plane.quant];
        means[c].reserve(plane.dc.size());
        for (const std::int16_t dc : plane.dc)
            means[c].push_back(static_cast<std::uint8_t>(BlockMean(dc, quant)));
        // With chroma at factor 1 beside a largest of 2, output column 5 reads chroma block 2;
        // rows map the same way below.
        for (int x = 0; x < width; ++x) columns[c].push_back(size_t(x * plane.h / frame.max_h));
    }
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* rows[3];
        for (int c = 0; c < 3; ++c) {
            const Component& plane = *planes[c];
            rows[c] =
                means[c].data() + size_t(y * plane.v / frame.max_v) * size_t(plane.blocks_wide);
        }
        for (int x = 0; x < width; ++x, out += 3) {
            int sample[3];
            for (int c = 0; c < 3; ++c) sample[c] = rows[c][columns[c][size_t(x)]];
            // libjpeg's conversion, in 16-bit fixed point, rounded as it rounds.
            const int cb = sample[1] - 128, cr = sample[2] - 128;
            // Y 100, Cb 128 and Cr 200 give cr 72 and red 100 + 101 = 201.
            out[0] = Clamp(sample[0] + ((kCrToR * cr + kHalf) >> kScaleBits));
            out[1] = Clamp(sample[0] + ((kCbToG * cb + kCrToG * cr + kHalf) >> kScaleBits));
            out[2] = Clamp(sample[0] + ((kCbToB * cb + kHalf) >> kScaleBits));
        }
    }
    return rgb;
}

}  // namespace

std::optional<RgbPixels> DecodeJpegEighth(const unsigned char* data, size_t size) {
    // An SOI must open the data, and the walk begins right after it.
    if (!data || size < 4 || data[0] != 0xFF || data[1] != 0xD8) return std::nullopt;
    Frame frame;
    bool have_frame = false;
    for (size_t at = 2;;) {
        if (at >= size || data[at] != 0xFF) return std::nullopt;
        while (at < size && data[at] == 0xFF) ++at;  // fill bytes
        if (size - at < 3) return std::nullopt;
        const unsigned char marker = data[at];
        const size_t length = BigEndian16(data + at + 1);
        // Markers without a segment (another SOI, RSTn, TEM) or the image's
        // end have no place before the scan.
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD9) || length < 2 ||
            length > size - at - 1)
            return std::nullopt;
        // `at` is the marker byte and the length counts itself but not the marker, so a marker at
        // 3 with length 16 has its body at 6 to 19 and the next segment at 20.
        const unsigned char* body = data + at + 3;
        const size_t body_length = length - 2;
        at += 1 + length;
        switch (marker) {
            case 0xC0:  // baseline
            case 0xC1:  // extended sequential, Huffman
                // Only one frame header is accepted, and only of the two Huffman-coded sequential
                // kinds.
                if (have_frame || !ReadFrameHeader(body, body_length, &frame)) return std::nullopt;
                have_frame = true;
                break;
            case 0xC4:
                if (!ReadHuffmanTables(body, body_length, &frame)) return std::nullopt;
                break;
            case 0xDB:
                if (!ReadQuantTables(body, body_length, &frame)) return std::nullopt;
                break;
            case 0xDD:
                // DRI's body is exactly the two-byte interval; only a DRI met before the scan
                // affects it.
                if (body_length != 2) return std::nullopt;
                frame.restart_interval = BigEndian16(body);
                break;
            case 0xEE:  // APP14: Adobe's says how the colours were transformed
                if (body_length >= 5 && std::memcmp(body, "Adobe", 5) == 0) return std::nullopt;
                break;
            case 0xDA: {
                // The entropy-coded data start at `at`, just past the scan header, so every table
                // and the interval must come earlier.
                if (!have_frame || !ReadScanHeader(body, body_length, &frame) ||
                    !DecodeScan(data, size, at, &frame))
                    return std::nullopt;
                RgbPixels pixels;
                // One output pixel per eight of the frame's, rounded up: 1000 x 750 gives 125 x
                // 94.
                pixels.width = (frame.width + 7) / 8;
                pixels.height = (frame.height + 7) / 8;
                pixels.rgb = Picture(frame, pixels.width, pixels.height);
                if (!pixels.rgb) return std::nullopt;
                return pixels;
            }
            default:
                // Every other frame type (progressive, lossless, arithmetic)
                // and arithmetic conditioning; application data and comments
                // are skipped.
                if (marker >= 0xC2 && marker <= 0xCF) return std::nullopt;
                break;
        }
    }
}

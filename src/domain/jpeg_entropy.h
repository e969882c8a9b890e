// The entropy-coded data of a baseline JPEG, read for its DC coefficients
// alone: Huffman tables with lookups that skip an AC coefficient (often
// two) in one step, and the bits of the data read into a 64-bit window.
// The hot parts are inline: skipping is most of a photo's decoding time.
#ifndef QUILLORY_DOMAIN_JPEG_ENTROPY_H
#define QUILLORY_DOMAIN_JPEG_ENTROPY_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace jpeg {

// Codes up to this long are looked up in one step; a photo's common AC
// codes fit with their values' bits, often two of them.
constexpr int kLookupBits = 12;
constexpr int kBlockCoefficients = 64;
// Lookups between fills of the window, which holds 56 bits or more after one.
constexpr int kStepsPerFill = 4;
static_assert(kStepsPerFill * kLookupBits <= 56);

// What skipping AC coefficients at some bits takes: the bits of the first
// coefficient's code and value, how far it moves along the block (16 for a
// run of sixteen zeros, 64 for the block's end), and the same for it and
// the coefficient after it together, when that one fits the lookup too.
// Packed in 32 bits, all zero where the first does not fit; the bits of
// both come lowest, where a shift by them takes them as they are.
struct Skip {
    static std::uint32_t Pack(int first_bits, int first_advance, int bits, int advance) {
        return std::uint32_t(bits) | std::uint32_t(advance) << 8 | std::uint32_t(first_bits) << 16 |
               std::uint32_t(first_advance) << 24;
    }
    static int Bits(std::uint32_t skip) { return skip & 0xFF; }
    static int Advance(std::uint32_t skip) { return skip >> 8 & 0xFF; }
    static int FirstBits(std::uint32_t skip) { return skip >> 16 & 0xFF; }
    static int FirstAdvance(std::uint32_t skip) { return skip >> 24; }
};

// A Huffman table, canonical: codes of each length follow the shorter ones'.
struct HuffmanTable {
    bool defined = false;
    // For codes longer than the lookup: the largest code of each length
    // (-1 for none), and what turns a code into its symbol's index.
    std::array<std::int32_t, 17> max_code{};
    std::array<std::int32_t, 17> value_offset{};
    std::array<std::uint8_t, 256> values{};
    int value_count = 0;
    // By the next kLookupBits bits: the code's length << 8 | its symbol;
    // 0 where the code is longer.
    std::vector<std::uint16_t> symbol_lookup;
    // By the next kLookupBits bits, for a table used for AC coefficients.
    std::vector<std::uint32_t> skip_lookup;
};

// Builds the table from its counts of codes by length and its symbols; false
// for a table that has more codes of a length than fit, or uses a length's
// code of all ones, which libjpeg refuses too. `values` holds the sum of
// the counts, at most 256.
bool BuildHuffman(const unsigned char counts[16], const unsigned char* values, int value_count,
                  HuffmanTable* table);

// Adds the lookup that skips AC coefficients to a built table.
void BuildSkipLookup(HuffmanTable* table);

// The symbol whose code starts `next` (the window's next 16 bits) and the
// code's length, for codes longer than the lookup; a length of 0 for bits
// that are no code of the table.
std::pair<int, int> SlowSymbol(const HuffmanTable& table, std::uint32_t next);

// The entropy-coded data, read most significant bit first into a 64-bit
// window. Stuffed bytes (0xFF 0x00) are undone. At a marker or the data's
// end it goes on with zero bits, as libjpeg does, counting them: a block
// that needed them was cut short.
class EntropyBits {
public:
    EntropyBits(const unsigned char* data, size_t size, size_t at)
        : data_(data), size_(size), at_(at) {}

    // 56 bits or more in the window afterwards: enough for kStepsPerFill
    // lookups, or one symbol of any length with its value. The fast way
    // loads eight bytes at once when none is 0xFF and puts in as many whole
    // bytes as fit; the bits of the next byte that come along below them
    // are its own, which the next fill puts in the same place again.
    void Fill() {
        if (size_ - at_ >= 8) {
            std::uint64_t next;
            std::memcpy(&next, data_ + at_, sizeof next);
            next = __builtin_bswap64(next);  // most significant first
            // No 0xFF among them (no zero byte in its complement): all are data.
            const std::uint64_t flipped = ~next;
            if (((flipped - 0x0101010101010101ULL) & ~flipped & 0x8080808080808080ULL) == 0) {
                window_ |= next >> count_;
                const int bytes = (63 - count_) / 8;
                count_ += 8 * bytes;
                at_ += static_cast<size_t>(bytes);
                return;
            }
        }
        while (count_ < 56) {
            std::uint64_t byte = 0;
            if (at_ < size_ && data_[at_] != 0xFF) {
                byte = data_[at_++];
            } else if (size_ - at_ >= 2 && data_[at_] == 0xFF && data_[at_ + 1] == 0x00) {
                byte = 0xFF;
                at_ += 2;
            } else {
                padding_ += 8;
            }
            window_ |= byte << (56 - count_);
            count_ += 8;
        }
    }
    std::uint32_t Peek(int bits) const {
        return static_cast<std::uint32_t>(window_ >> (64 - bits));
    }
    void Skip(int bits) {
        window_ <<= bits;
        count_ -= bits;
    }
    // Whether bits past the data were taken as if they were data.
    bool RanOut() const { return padding_ > count_; }

    // Ends a restart interval: the window's leftover bits are dropped, and
    // the marker of this interval's number must come next.
    bool Restart(int number) {
        if (RanOut()) return false;
        window_ = 0;
        count_ = padding_ = 0;
        if (size_ - at_ < 2 || data_[at_] != 0xFF || data_[at_ + 1] != 0xD0 + (number & 7))
            return false;
        at_ += 2;
        return true;
    }

private:
    const unsigned char* data_;
    size_t size_, at_;
    std::uint64_t window_ = 0;
    int count_ = 0;    // bits in the window, from its top; never 64
    int padding_ = 0;  // of them, zeros put in past a marker or the end
};

// The next symbol in `table`'s code; -1 for bits that are no code of it.
// The window holds 32 bits or more.
inline int DecodeSymbol(EntropyBits& bits, const HuffmanTable& table) {
    if (const std::uint16_t entry = table.symbol_lookup[bits.Peek(kLookupBits)]) {
        bits.Skip(entry >> 8);
        return entry & 0xFF;
    }
    const auto [symbol, length] = SlowSymbol(table, bits.Peek(16));
    if (length == 0) return -1;
    bits.Skip(length);
    return symbol;
}

// A value of `size` bits as the format codes it: the low half negative.
inline int Extend(std::uint32_t value, int size) {
    const auto half = std::uint32_t{1} << (size - 1);
    return value < half ? static_cast<int>(value) - static_cast<int>((half << 1) - 1)
                        : static_cast<int>(value);
}

// Skips a block's AC coefficients; false for bits that are no code. The
// window is filled once for several lookups: a fill's load waits on where
// the last one ended, and filling before every lookup put that wait in
// every step.
inline bool SkipCoefficients(EntropyBits& bits, const HuffmanTable& ac) {
    for (int k = 1;;) {
        bits.Fill();
        for (int step = 0; step < kStepsPerFill; ++step) {
            const std::uint32_t skip = ac.skip_lookup[bits.Peek(kLookupBits)];
            if (skip == 0) {
                // A code longer than the lookup, or too long with its value.
                bits.Fill();
                const int symbol = DecodeSymbol(bits, ac);
                if (symbol < 0) return false;
                const int run = symbol >> 4, value_bits = symbol & 15;
                if (value_bits > 0) {
                    bits.Skip(value_bits);
                    k += run + 1;
                } else if (run == 15) {
                    k += 16;
                } else {
                    return true;  // the block's end
                }
                if (k >= kBlockCoefficients) return true;
                break;  // the window may now hold fewer bits than the steps left need
            }
            // The second coefficient is this block's only if the first
            // leaves room for it.
            if (k + Skip::FirstAdvance(skip) >= kBlockCoefficients) {
                bits.Skip(Skip::FirstBits(skip));
                return true;
            }
            bits.Skip(Skip::Bits(skip));
            k += Skip::Advance(skip);
            if (k >= kBlockCoefficients) return true;
        }
    }
}

}  // namespace jpeg

#endif

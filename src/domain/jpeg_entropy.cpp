/*
 * Builds the Huffman lookups that the DC-only decoder uses. BuildHuffman fills a table's one-step
 * symbol lookup and the per-length limits for longer codes. BuildSkipLookup, run afterwards on AC
 * tables, derives from that lookup entries that skip one or two coefficients at once. SlowSymbol
 * decodes codes too long for the lookup.
 */
#include "domain/jpeg_entropy.h"

#include <algorithm>

namespace jpeg {
namespace {

// The bits a coefficient's code and value take and how far it moves along
// the block, from its code's length and symbol.
std::pair<int, int> CoefficientBitsAndAdvance(int length, int symbol) {
    const int run = symbol >> 4, size = symbol & 15;
    // A size of 0 is either ZRL (run 15, sixteen zeros) or the block's end, whose advance of 64
    // ends any block. Otherwise a symbol such as 0x23 takes its code plus 3 value bits and moves 3
    // places.
    if (size == 0) return {length, run == 15 ? 16 : kBlockCoefficients};
    return {length + size, run + 1};
}

}  // namespace

bool BuildHuffman(const unsigned char counts[16], const unsigned char* values, int value_count,
                  HuffmanTable* table) {
    // Stays undefined when building fails, so no scan can name the table.
    table->defined = false;
    table->symbol_lookup.assign(size_t{1} << kLookupBits, 0);
    std::copy(values, values + value_count, table->values.begin());
    table->value_count = value_count;
    std::int32_t code = 0;
    int index = 0;
    for (int length = 1; length <= 16; ++length) {
        // A length's codes are consecutive, so a code's symbol index is value_offset plus the
        // code.
        table->value_offset[length] = index - code;
        for (int i = 0; i < counts[length - 1]; ++i, ++code, ++index) {
            if (code >= (std::int32_t{1} << length)) return false;
            if (length > kLookupBits) continue;
            // A code of length L fills the 2^(12 - L) entries it begins, so the 2-bit code 01
            // fills 1024 to 2047. Lengths are at least 1, so a filled entry is never 0.
            const int first = code << (kLookupBits - length), count = 1 << (kLookupBits - length);
            for (int entry = first; entry < first + count; ++entry)
                table->symbol_lookup[size_t(entry)] =
                    static_cast<std::uint16_t>(length << 8 | values[index]);
        }
        table->max_code[length] = counts[length - 1] ? code - 1 : -1;
        // Reached when a length's codes end at all ones, as four 2-bit codes would leave code at
        // 4.
        if (code >= (std::int32_t{1} << length)) return false;
        code <<= 1;
    }
    table->defined = true;
    return true;
}

void BuildSkipLookup(HuffmanTable* table) {
    table->skip_lookup.assign(size_t{1} << kLookupBits, 0);
    constexpr std::uint32_t kAll = (1u << kLookupBits) - 1;
    for (std::uint32_t next = 0; next <= kAll; ++next) {
        const std::uint16_t first = table->symbol_lookup[next];
        if (!first) continue;
        const auto [bits, advance] = CoefficientBitsAndAdvance(first >> 8, first & 0xFF);
        // Entries whose first coefficient needs more than 12 bits with its value stay 0, which
        // sends SkipCoefficients to DecodeSymbol.
        if (bits > kLookupBits) continue;
        std::uint32_t skip = Skip::Pack(bits, advance, bits, advance);
        if (advance < kBlockCoefficients && bits < kLookupBits) {
            // The bits after the first, padded with zeros: only a code
            // within the real ones counts.
            const std::uint16_t second = table->symbol_lookup[(next << bits) & kAll];
            if (second) {
                const auto [more_bits, more_advance] =
                    CoefficientBitsAndAdvance(second >> 8, second & 0xFF);
                // For example, a 3-bit first coefficient leaves 9 bits, and the second is kept
                // only if its code and value fit within them.
                if (bits + more_bits <= kLookupBits)
                    skip = Skip::Pack(bits, advance, bits + more_bits, advance + more_advance);
            }
        }
        table->skip_lookup[next] = skip;
    }
}

std::pair<int, int> SlowSymbol(const HuffmanTable& table, std::uint32_t next) {
    for (int length = kLookupBits + 1; length <= 16; ++length) {
        const auto code = static_cast<std::int32_t>(next >> (16 - length));
        // The first length whose largest code is not below the top bits is the code's length; a
        // length without codes has -1 and never matches.
        if (code <= table.max_code[length]) {
            const std::int32_t index = table.value_offset[length] + code;
            // An index outside the symbols means the bits are no code.
            if (index < 0 || index >= table.value_count) break;
            return {table.values[static_cast<size_t>(index)], length};
        }
    }
    return {0, 0};
}

}  // namespace jpeg

#include "service/utf8_text.h"

#include <cstdint>
#include <cstring>

namespace service {
namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";

// Length of the valid sequence starting at `i`, or 0 with `invalid` set to the
// number of bytes that form the maximal invalid subpart.
size_t ValidSequenceLength(std::string_view s, size_t i, size_t* invalid) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    *invalid = 1;
    if (lead >= 0x01 && lead <= 0x7F) return 1;
    size_t need = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        need = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 2;
        if (lead == 0xE0) low = 0xA0;   // no overlong forms
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        need = 3;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    } else {
        return 0;  // NUL, a continuation byte or a lead that is never valid
    }
    for (size_t k = 1; k <= need; ++k) {
        if (i + k >= s.size()) {
            *invalid = k;
            return 0;
        }
        const unsigned char c = byte(i + k);
        const unsigned char lo = k == 1 ? low : 0x80;
        const unsigned char hi = k == 1 ? high : 0xBF;
        if (c < lo || c > hi) {
            *invalid = k;
            return 0;
        }
    }
    return need + 1;
}

// Length of the run of ASCII bytes other than NUL that starts at `i`. Most
// text of a backup is such a run, and every column and record field is
// checked: eight bytes are looked at in one go.
size_t PlainAsciiRun(std::string_view s, size_t i) {
    constexpr std::uint64_t kHighBits = 0x8080808080808080u, kOnes = 0x0101010101010101u;
    const size_t start = i;
    while (s.size() - i >= sizeof(std::uint64_t)) {
        std::uint64_t word;
        std::memcpy(&word, s.data() + i, sizeof word);
        // A byte with its high bit set, or a zero byte, ends the run.
        if ((word & kHighBits) != 0 || ((word - kOnes) & ~word & kHighBits) != 0) break;
        i += sizeof word;
    }
    while (i < s.size() && static_cast<unsigned char>(s[i]) - 1u < 0x7Fu) ++i;
    return i - start;
}

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
    size_t invalid = 0;
    for (size_t i = 0; i < bytes.size();) {
        i += PlainAsciiRun(bytes, i);
        if (i == bytes.size()) break;
        const size_t length = ValidSequenceLength(bytes, i, &invalid);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

std::string RepairUtf8(std::string_view bytes) {
    // Most columns are valid: check first and copy once.
    if (IsValidUtf8(bytes)) return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() + 8);
    size_t invalid = 0;
    for (size_t i = 0; i < bytes.size();) {
        const size_t length = ValidSequenceLength(bytes, i, &invalid);
        if (length > 0) {
            out.append(bytes.data() + i, length);
            i += length;
        } else {
            out.append(kReplacement);
            i += invalid;
        }
    }
    return out;
}

}  // namespace service

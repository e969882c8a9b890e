// Reads the numbers of a TIFF block (an EXIF block is one) of either byte
// order, every read checked against the block's end.
#ifndef QUILLORY_DOMAIN_TIFF_READER_H
#define QUILLORY_DOMAIN_TIFF_READER_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

class TiffReader {
public:
    static constexpr std::uint16_t kTypeShort = 3;
    static constexpr std::uint16_t kTypeLong = 4;

    // Empty when the bytes do not start with a TIFF header.
    static std::optional<TiffReader> Open(const unsigned char* data, size_t size) {
        if (size < 8) return std::nullopt;
        if (!std::memcmp(data, "II*\0", 4)) return TiffReader(data, size, true);
        if (!std::memcmp(data, "MM\0*", 4)) return TiffReader(data, size, false);
        return std::nullopt;
    }

    bool U16(size_t at, std::uint16_t* out) const {
        if (at > size_ || size_ - at < 2) return false;
        *out = little_ ? static_cast<std::uint16_t>(data_[at] | data_[at + 1] << 8)
                       : static_cast<std::uint16_t>(data_[at] << 8 | data_[at + 1]);
        return true;
    }
    bool U32(size_t at, std::uint32_t* out) const {
        std::uint16_t a = 0, b = 0;
        if (!U16(at, &a) || !U16(at + 2, &b)) return false;
        *out = little_ ? (std::uint32_t{b} << 16 | a) : (std::uint32_t{a} << 16 | b);
        return true;
    }
    // The value of a SHORT or LONG entry of an IFD.
    bool EntryValue(size_t entry, std::uint32_t* out) const {
        std::uint16_t type = 0;
        if (!U16(entry + 2, &type)) return false;
        if (type == kTypeLong) return U32(entry + 8, out);
        std::uint16_t value = 0;
        if (type != kTypeShort || !U16(entry + 8, &value)) return false;
        *out = value;
        return true;
    }
    // The value of the first entry with `tag` in the IFD at `ifd`.
    bool FindValue(size_t ifd, std::uint16_t tag, std::uint32_t* out) const {
        std::uint16_t count = 0;
        if (!U16(ifd, &count)) return false;
        for (std::uint16_t i = 0; i < count; ++i) {
            const size_t entry = ifd + 2 + size_t{i} * 12;
            std::uint16_t found = 0;
            if (!U16(entry, &found)) return false;
            if (found == tag) return EntryValue(entry, out);
        }
        return false;
    }

private:
    TiffReader(const unsigned char* data, size_t size, bool little_endian)
        : data_(data), size_(size), little_(little_endian) {}

    const unsigned char* data_;
    size_t size_;
    bool little_;
};

#endif

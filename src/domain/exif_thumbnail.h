// The small JPEG that cameras embed in a photo's EXIF block (160 x 120 on
// iPhones): a thumbnail for the price of reading the file's first kilobytes.
#ifndef QUILLORY_DOMAIN_EXIF_THUMBNAIL_H
#define QUILLORY_DOMAIN_EXIF_THUMBNAIL_H

#include <cstddef>
#include <utility>

class ExifThumbnail {
public:
    virtual ~ExifThumbnail() = default;

    // Where the embedded JPEG lies in `jpeg` (offset, length), or (0, 0)
    // when the bytes hold none. Reads nothing outside [jpeg, jpeg + size).
    static std::pair<size_t, size_t> Find(const unsigned char* jpeg, size_t size);
};

#endif

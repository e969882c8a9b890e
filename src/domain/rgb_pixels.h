// A picture as this program's own decoders hand it over: three bytes a
// pixel in a malloc'ed buffer, which wxImage takes ownership of as it is.
#ifndef QUILLORY_DOMAIN_RGB_PIXELS_H
#define QUILLORY_DOMAIN_RGB_PIXELS_H

#include <cstdlib>
#include <memory>

struct RgbPixels {
    struct FreeDeleter {
        void operator()(unsigned char* bytes) const { std::free(bytes); }
    };
    using Plane = std::unique_ptr<unsigned char, FreeDeleter>;

    int width = 0, height = 0;
    Plane rgb;  // three bytes a pixel, rows top to bottom
};

#endif

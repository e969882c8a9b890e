// Media files for sample backups: photo-like pictures drawn from a seed and
// encoded as real JPEG, PNG and HEIC files, and files shaped like the
// recordings and videos of a phone (an MPEG-4 "ftyp" box, then data).
#ifndef QUILLORY_SAMPLE_MEDIA_H
#define QUILLORY_SAMPLE_MEDIA_H

#include <cstdint>
#include <string>
#include <vector>

namespace sample {

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;  // rows of RGB triples, top first
};

// Smooth gradients, a few shapes and some grain, so that encoders produce
// files of a photo's character. The same seed draws the same picture.
RgbImage DrawPhoto(int width, int height, std::uint64_t seed);

std::string EncodeJpeg(const RgbImage& image, int quality = 85);
std::string EncodePng(const RgbImage& image);
// Empty when this system's libheif has no HEVC encoder.
std::string EncodeHeic(const RgbImage& image);

// A recording like the Voice Memos app's (.m4a): about `seconds` long at a
// low bit rate, capped at `max_bytes`.
std::string M4aLikeAudio(double seconds, std::uint64_t seed, std::size_t max_bytes);
// A QuickTime video like the camera's (.MOV).
std::string MovLikeVideo(std::uint64_t seed, std::size_t bytes);

}  // namespace sample

#endif

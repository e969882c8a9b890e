// A small deterministic generator (SplitMix64): the same seed gives the
// same backup on every platform and library, unlike std distributions.
#ifndef QUILLORY_SAMPLE_RANDOM_H
#define QUILLORY_SAMPLE_RANDOM_H

#include <cstdint>
#include <string>
#include <vector>

namespace sample {

class SampleRandom {
public:
    explicit SampleRandom(std::uint64_t seed) : state_(seed) {}

    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, bound); bound 0 gives 0.
    std::uint64_t Below(std::uint64_t bound) { return bound == 0 ? 0 : Next() % bound; }
    bool OneIn(std::uint64_t n) { return Below(n) == 0; }
    template <typename T>
    const T& Pick(const std::vector<T>& items) {
        return items[static_cast<size_t>(Below(items.size()))];
    }

private:
    std::uint64_t state_;
};

}  // namespace sample

#endif

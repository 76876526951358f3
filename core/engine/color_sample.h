// How often colours occur in a frame, estimated from a sparse sample: used to put the
// rarest template pixels and blocks first. Only speed depends on it, never a result.
#pragma once

#include <array>

#include "image.h"

namespace engine {

class ColorSample {
public:
    ColorSample(const Image& frame, Rect area);

    // Samples whose 16-level bins overlap the box lo..hi (per channel, inclusive):
    // an upper bound of the samples inside it.
    int CountIn(const int lo[3], const int hi[3]) const;

    // Samples whose channel (0 red, 1 green, 2 blue) is above `value`, or below it.
    int Above(int channel, int value) const;
    int Below(int channel, int value) const;

private:
    static constexpr int kSide = 17;  // 16 bins per channel, plus the zero row of the prefix sum
    static int Index(int r, int g, int b) { return (r * kSide + g) * kSide + b; }
    std::array<int, kSide * kSide * kSide> sum_{};
    // Per channel, samples with a value below v, for v = 0 .. 256.
    std::array<std::array<int, 257>, 3> under_{};
};

}  // namespace engine

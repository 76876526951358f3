#include "color_sample.h"

#include <algorithm>

namespace engine {

ColorSample::ColorSample(const Image& frame, Rect area) {
    const long long cells = static_cast<long long>(area.width()) * area.height();
    const int step = std::max(1, static_cast<int>(cells / 16384 / 2 + 1));
    for (int y = area.top; y < area.bottom; y += step)
        for (int x = area.left + (y / step) % step; x < area.right; x += step) {
            Pixel p = frame.at(x, y);
            ++sum_[static_cast<std::size_t>(Index(Red(p) / 16 + 1, Green(p) / 16 + 1, Blue(p) / 16 + 1))];
            ++under_[0][static_cast<std::size_t>(Red(p) + 1)];
            ++under_[1][static_cast<std::size_t>(Green(p) + 1)];
            ++under_[2][static_cast<std::size_t>(Blue(p) + 1)];
        }
    for (auto& under : under_)
        for (std::size_t v = 1; v < under.size(); ++v) under[v] += under[v - 1];
    // A 3-D prefix sum, so that any box of bins sums in eight look-ups.
    for (int axis = 0; axis < 3; ++axis)
        for (int r = 1; r < kSide; ++r)
            for (int g = 1; g < kSide; ++g)
                for (int b = 1; b < kSide; ++b)
                    sum_[static_cast<std::size_t>(Index(r, g, b))] +=
                        sum_[static_cast<std::size_t>(Index(r - (axis == 0), g - (axis == 1), b - (axis == 2)))];
}

int ColorSample::Above(int channel, int value) const {
    const auto& under = under_[static_cast<std::size_t>(channel)];
    return under[256] - under[static_cast<std::size_t>(std::clamp(value + 1, 0, 256))];
}

int ColorSample::Below(int channel, int value) const {
    return under_[static_cast<std::size_t>(channel)][static_cast<std::size_t>(std::clamp(value, 0, 256))];
}

int ColorSample::CountIn(const int lo[3], const int hi[3]) const {
    int from[3], to[3];
    for (int i = 0; i < 3; ++i) {
        from[i] = std::clamp(lo[i], 0, 255) / 16;
        to[i] = std::clamp(hi[i], 0, 255) / 16 + 1;
    }
    int total = 0;
    for (int corner = 0; corner < 8; ++corner) {
        int r = corner & 1 ? to[0] : from[0], g = corner & 2 ? to[1] : from[1], b = corner & 4 ? to[2] : from[2];
        int sign = (corner & 1 ? 1 : -1) * (corner & 2 ? 1 : -1) * (corner & 4 ? 1 : -1);
        total += sign * sum_[static_cast<std::size_t>(Index(r, g, b))];
    }
    return total;
}

}  // namespace engine

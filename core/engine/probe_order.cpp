#include "probe_order.h"

#include <algorithm>
#include <array>
#include <numeric>

namespace engine {
namespace {

constexpr int kBins = 16;  // per channel: the top four bits
constexpr int kSide = kBins + 1;

// Counts of sampled frame colours, as a 3-D prefix sum so any box of bins sums in O(1).
class ColorSample {
public:
    ColorSample(const Image& frame, Rect area) {
        const long long cells = static_cast<long long>(area.width()) * area.height();
        const int step = std::max(1, static_cast<int>(cells / 16384 / 2 + 1));
        for (int y = area.top; y < area.bottom; y += step)
            for (int x = area.left + (y / step) % step; x < area.right; x += step) {
                Pixel p = frame.at(x, y);
                ++sum_[Index(Red(p) / 16 + 1, Green(p) / 16 + 1, Blue(p) / 16 + 1)];
            }
        for (int axis = 0; axis < 3; ++axis)
            for (int r = 1; r < kSide; ++r)
                for (int g = 1; g < kSide; ++g)
                    for (int b = 1; b < kSide; ++b)
                        sum_[Index(r, g, b)] += sum_[Index(r - (axis == 0), g - (axis == 1), b - (axis == 2))];
    }

    // Samples whose bins overlap the tolerance box around `p`: an upper bound of the matches.
    int CountNear(Pixel p, Tolerance t) const {
        int lo[3], hi[3];
        const int c[3] = {Red(p), Green(p), Blue(p)};
        const int d[3] = {t.r, t.g, t.b};
        for (int i = 0; i < 3; ++i) {
            lo[i] = std::max(0, c[i] - d[i]) / 16;
            hi[i] = std::min(255, c[i] + d[i]) / 16 + 1;
        }
        int total = 0;
        for (int corner = 0; corner < 8; ++corner) {
            int r = corner & 1 ? hi[0] : lo[0], g = corner & 2 ? hi[1] : lo[1], b = corner & 4 ? hi[2] : lo[2];
            int sign = (corner & 1 ? 1 : -1) * (corner & 2 ? 1 : -1) * (corner & 4 ? 1 : -1);
            total += sign * sum_[Index(r, g, b)];
        }
        return total;
    }

private:
    static int Index(int r, int g, int b) { return (r * kSide + g) * kSide + b; }
    std::array<int, kSide * kSide * kSide> sum_{};
};

}  // namespace

std::vector<Probe> OrderProbes(const PicTemplate& pic, const Image& frame, Rect area, Tolerance delta) {
    const Image& im = pic.image;
    const int count = im.width * im.height;
    ColorSample sample(frame, area);

    // Visit the template in a scattered order so that neighbours, which tend to agree,
    // do not follow each other; then sort stably by the sampled frequency, in 64 bands.
    int stride = 7919;
    while (count > 1 && std::gcd(stride, count) != 1) stride += 2;
    constexpr int kBands = 64;
    std::vector<std::pair<int, Probe>> banded;
    banded.reserve(static_cast<std::size_t>(pic.opaque));
    int maxNear = 1;
    std::vector<int> near(static_cast<std::size_t>(count));
    for (int i = 0, k = 0; i < count; ++i, k = static_cast<int>((k + static_cast<long long>(stride)) % count)) {
        int x = k % im.width, y = k / im.width;
        if (!pic.counts(x, y)) continue;
        near[static_cast<std::size_t>(k)] = sample.CountNear(im.at(x, y), delta);
        maxNear = std::max(maxNear, near[static_cast<std::size_t>(k)]);
    }
    for (int i = 0, k = 0; i < count; ++i, k = static_cast<int>((k + static_cast<long long>(stride)) % count)) {
        int x = k % im.width, y = k / im.width;
        if (!pic.counts(x, y)) continue;
        int band = static_cast<int>(static_cast<long long>(near[static_cast<std::size_t>(k)]) * (kBands - 1) / maxNear);
        banded.push_back({band, Probe{static_cast<std::ptrdiff_t>(y) * frame.width + x, im.at(x, y)}});
    }
    std::stable_sort(banded.begin(), banded.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Probe> probes;
    probes.reserve(banded.size());
    for (const auto& [band, probe] : banded) probes.push_back(probe);
    return probes;
}

}  // namespace engine

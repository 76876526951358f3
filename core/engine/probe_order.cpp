#include "probe_order.h"

#include <algorithm>
#include <numeric>

#include "band_sort.h"
#include "color_sample.h"

namespace engine {

std::vector<Probe> OrderProbes(const PicTemplate& pic, int frameWidth, const ColorSample& sample, Tolerance delta) {
    const Image& im = pic.image;
    const int count = im.width * im.height;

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
        const Pixel p = im.at(x, y);
        const int lo[3] = {Red(p) - delta.r, Green(p) - delta.g, Blue(p) - delta.b};
        const int hi[3] = {Red(p) + delta.r, Green(p) + delta.g, Blue(p) + delta.b};
        near[static_cast<std::size_t>(k)] = sample.CountIn(lo, hi);
        maxNear = std::max(maxNear, near[static_cast<std::size_t>(k)]);
    }
    for (int i = 0, k = 0; i < count; ++i, k = static_cast<int>((k + static_cast<long long>(stride)) % count)) {
        int x = k % im.width, y = k / im.width;
        if (!pic.counts(x, y)) continue;
        int band = static_cast<int>(static_cast<long long>(near[static_cast<std::size_t>(k)]) * (kBands - 1) / maxNear);
        banded.push_back({band, Probe{static_cast<std::ptrdiff_t>(y) * frameWidth + x, im.at(x, y)}});
    }
    return SortByBand(banded, kBands);
}

}  // namespace engine
